import { useMemo } from "react";
import { Field } from "../../ui/Field";
import type { Currency } from "../../money/amounts";
import { CurrencyOptions } from "../state/CurrencyOptions";
import { useVaultState } from "../state/runtime-context";
import { accountRows, financeRowsOf, type AccountRow } from "../../money/accounts";
import { nameKey } from "../../money/categories";
import {
  DEBIT_CREDIT_LABEL,
  POSITIVE_EXPENSES_LABEL,
  type CsvAmountMode,
} from "../../money/csv/csv-bank-rows";
import {
  CSV_DATE_FORMATS,
  CSV_DATE_FORMAT_LABELS,
  CSV_DECIMALS,
  CSV_DECIMAL_LABELS,
  CSV_DIRECTIONS,
  CSV_DIRECTION_LABELS,
  CSV_SEPARATOR_LABELS,
  CSV_ACCOUNT_MAX,
  type CsvDateFormat,
  type CsvDecimal,
} from "../../money/csv/csv-columns";
import { CSV_ENCODINGS, CSV_ENCODING_LABELS, type CsvEncoding } from "../../money/csv/csv-encoding";
import { CSV_SEPARATORS, type CsvSeparator } from "../../money/csv/csv-reader";
import { readBankRecords } from "../../money/csv/csv-table";
import { amountMode, type CsvPanelState, type PanelAction } from "./csv-review-state";
import { headerLineLabel } from "./csv-review-text";

// Every encoding but UTF-8, which the file already failed to be.
const OFFERED_ENCODINGS: readonly CsvEncoding[] = CSV_ENCODINGS.filter((e) => e !== "utf-8");
const HEADER_LINES_SHOWN = 30;

interface Props {
  state: CsvPanelState;
  send: (action: PanelAction) => void;
}

/** The Part's format settings, then the choices for files as banks write them. */
/** The currency of the one account with this name, or null when none or several have it. */
function accountCurrency(accounts: readonly AccountRow[], name: string): string | null {
  const key = nameKey(name);
  if (key === "") return null;
  const found = accounts.filter((a) => nameKey(a.data.name) === key);
  return found.length === 1 ? found[0]!.data.currency : null;
}

export function CsvFormatSettings({ state, send }: Props) {
  const { settings, bank } = state;
  const vault = useVaultState();
  const accounts = accountRows(financeRowsOf(vault));
  // Pasted text is read when the person asks, not on every keystroke.
  const { text, unread } = state;
  // A statement file (OFX, QIF, CAMT.053, MT940) has no separator or header line to choose.
  const statement = state.statement !== null;
  const records = useMemo(() => {
    if (unread || statement) return [];
    try {
      return readBankRecords(text, settings.separator).slice(0, HEADER_LINES_SHOWN);
    } catch {
      return [];
    }
  }, [text, unread, statement, settings.separator]);

  return (
    <div className="csv-section">
      <h3 className="csv-heading">Format</h3>
      <div className="csv-grid">
        {state.encodingChoice && (
          <Field label="Encoding">
            {(control) => (
              <select
                {...control}
                className="select"
                value={bank.encoding}
                onChange={(e) => send({ type: "encoding", encoding: e.target.value as CsvEncoding })}
              >
                {OFFERED_ENCODINGS.map((encoding) => (
                  <option key={encoding} value={encoding}>
                    {CSV_ENCODING_LABELS[encoding]}
                  </option>
                ))}
              </select>
            )}
          </Field>
        )}
        {!statement && (
          <Field label="Column separator">
            {(control) => (
              <select
                {...control}
                className="select"
                value={settings.separator}
                onChange={(e) => send({ type: "separator", separator: e.target.value as CsvSeparator })}
              >
                {CSV_SEPARATORS.map((s) => (
                  <option key={s} value={s}>
                    {CSV_SEPARATOR_LABELS[s]}
                  </option>
                ))}
              </select>
            )}
          </Field>
        )}
        <Field label="Date format">
          {(control) => (
            <select
              {...control}
              className="select"
              value={settings.dateFormat}
              onChange={(e) =>
                send({ type: "setting", patch: { dateFormat: e.target.value as CsvDateFormat } })
              }
            >
              {CSV_DATE_FORMATS.map((f) => (
                <option key={f} value={f}>
                  {CSV_DATE_FORMAT_LABELS[f]}
                </option>
              ))}
            </select>
          )}
        </Field>
        <Field label="Decimal separator">
          {(control) => (
            <select
              {...control}
              className="select"
              value={settings.decimal}
              onChange={(e) => send({ type: "setting", patch: { decimal: e.target.value as CsvDecimal } })}
            >
              {CSV_DECIMALS.map((d) => (
                <option key={d} value={d}>
                  {CSV_DECIMAL_LABELS[d]}
                </option>
              ))}
            </select>
          )}
        </Field>
        <Field label="Default currency">
          {(control) => (
            <select
              {...control}
              className="select"
              value={settings.currency}
              onChange={(e) => send({ type: "setting", patch: { currency: e.target.value as Currency } })}
            >
              <CurrencyOptions current={settings.currency} />
            </select>
          )}
        </Field>
        {/* A statement's account is chosen beside the file ("Import into account"). */}
        {!statement && (
          <Field label="Default account">
            {(control) => (
              <input
                {...control}
                type="text"
                maxLength={CSV_ACCOUNT_MAX}
                value={settings.account}
                onChange={(e) => {
                  const account = e.target.value;
                  // A file without a currency column is in the chosen account's currency.
                  const currency = state.map.currency < 0 ? accountCurrency(accounts, account) : null;
                  send({ type: "setting", patch: currency ? { account, currency } : { account } });
                }}
              />
            )}
          </Field>
        )}
        <Field label="Amounts represent" className="csv-wide">
          {(control) => (
            <select
              {...control}
              className="select"
              value={amountMode(state)}
              onChange={(e) => send({ type: "amount-mode", mode: e.target.value as CsvAmountMode })}
            >
              {CSV_DIRECTIONS.map((d) => (
                <option key={d} value={d}>
                  {CSV_DIRECTION_LABELS[d]}
                </option>
              ))}
              <option value="PositiveExpenses">{POSITIVE_EXPENSES_LABEL}</option>
              <option value="DebitCredit">{DEBIT_CREDIT_LABEL}</option>
            </select>
          )}
        </Field>
      </div>

      {!statement && (
        <fieldset className="csv-more">
          <legend>Files as banks write them</legend>
          <div className="csv-grid">
            <Field label="Header line">
              {(control) => (
                <select
                  {...control}
                  className="select"
                  value={bank.layout.headerRow}
                  disabled={records.length === 0}
                  onChange={(e) => send({ type: "layout", patch: { headerRow: Number(e.target.value) } })}
                >
                  {records.length === 0 && <option value={bank.layout.headerRow}>First line</option>}
                  {records.map((record, index) => (
                    <option key={record.line} value={index}>
                      {headerLineLabel(record.line, record.cells)}
                    </option>
                  ))}
                </select>
              )}
            </Field>
          </div>
          <div className="csv-checks">
            <Check
              label="First row is a transaction"
              checked={!bank.layout.hasHeader}
              onChange={(checked) => send({ type: "layout", patch: { hasHeader: !checked } })}
            />
            <Check
              label="Ignore an empty last column"
              checked={bank.layout.dropEmptyLast}
              onChange={(checked) => send({ type: "layout", patch: { dropEmptyLast: checked } })}
            />
            <Check
              label="Dates may have two-digit years or a time"
              checked={bank.bankDates}
              onChange={(checked) => send({ type: "bank", patch: { bankDates: checked } })}
            />
            <Check
              label="Amounts may have thousands separators, currency signs or Debit/Credit words"
              checked={bank.bankAmounts}
              onChange={(checked) => send({ type: "bank", patch: { bankAmounts: checked } })}
            />
            <Check
              label="Shorten descriptions over 200 characters (the full text goes to the memo)"
              checked={bank.shortenDescriptions}
              onChange={(checked) => send({ type: "bank", patch: { shortenDescriptions: checked } })}
            />
          </div>
        </fieldset>
      )}
    </div>
  );
}

function Check({
  label,
  checked,
  onChange,
}: {
  label: string;
  checked: boolean;
  onChange: (checked: boolean) => void;
}) {
  return (
    <label className="csv-check">
      <input type="checkbox" checked={checked} onChange={(e) => onChange(e.target.checked)} />
      <span>{label}</span>
    </label>
  );
}
