import {
  CSV_FIELDS,
  CSV_FIELD_LABELS,
  CSV_REQUIRED_FIELDS,
  columnLabel,
  type CsvField,
} from "../../money/csv/csv-columns";
import { Disclosure } from "../../ui/Disclosure";
import { Field } from "../../ui/Field";
import type { CsvPanelState, PanelAction } from "./csv-review-state";
import { DESCRIPTION_JOIN_HINT, MATCH_HINT } from "./csv-review-text";

interface Props {
  state: CsvPanelState;
  header: readonly string[];
  send: (action: PanelAction) => void;
}

/** One select per import field, plus the debit and credit columns when amounts come that way. */
export function CsvColumnMatching({ state, header, send }: Props) {
  const { map, bank } = state;
  const columnSelect = (
    label: string,
    value: number,
    required: boolean,
    onChange: (index: number) => void,
  ) => (
    <Field key={label} label={label}>
      {(control) => (
        <select
          {...control}
          className="select"
          value={value}
          onChange={(e) => onChange(Number(e.target.value))}
        >
          <option value={-1}>{required ? "Choose column" : "Use default / leave blank"}</option>
          {header.map((_, index) => (
            <option key={index} value={index}>
              {columnLabel(header, index)}
            </option>
          ))}
        </select>
      )}
    </Field>
  );
  const fieldSelect = (field: CsvField) =>
    columnSelect(CSV_FIELD_LABELS[field], map[field], CSV_REQUIRED_FIELDS.includes(field), (index) =>
      send({ type: "column", field, index }),
    );

  return (
    <div className="csv-section">
      <h3 className="csv-heading">Match columns</h3>
      <p className="csv-note">{MATCH_HINT}</p>
      <div className="csv-grid">
        {CSV_FIELDS.flatMap((field) => {
          const select = fieldSelect(field);
          if (field !== "amount" || !bank.debitCredit) return [select];
          return [
            select,
            columnSelect("Debit column", bank.debit, true, (index) =>
              send({ type: "bank", patch: { debit: index } }),
            ),
            columnSelect("Credit column", bank.credit, true, (index) =>
              send({ type: "bank", patch: { credit: index } }),
            ),
          ];
        })}
      </div>
      {state.statement === null && header.length > 2 && (
        <DescriptionColumns
          header={header}
          title={map.title}
          // Dates and amounts never read as words of a description.
          values={[
            map.date,
            map.amount,
            map.entryType,
            map.currency,
            ...(bank.debitCredit ? [bank.debit, bank.credit] : []),
          ]}
          joined={bank.descriptionColumns ?? []}
          onJoin={(index, joined) => send({ type: "description-column", index, joined })}
        />
      )}
    </div>
  );
}

/** Columns whose text is added to the description: a counterparty and a purpose, or a purpose over several columns. */
function DescriptionColumns({
  header,
  title,
  values,
  joined,
  onJoin,
}: {
  header: readonly string[];
  title: number;
  values: readonly number[];
  joined: readonly number[];
  onJoin: (index: number, joined: boolean) => void;
}) {
  return (
    <Disclosure
      title="Join more columns into the description"
      {...(joined.length > 0 ? { note: `${joined.length} joined` } : {})}
      defaultOpen={joined.length > 0}
      className="csv-disclosure"
    >
      <fieldset className="csv-more">
        <legend>Add to the description</legend>
        <p className="csv-note">{DESCRIPTION_JOIN_HINT}</p>
        <div className="csv-checks">
          {header.map((_, index) =>
            index === title || (values.includes(index) && !joined.includes(index)) ? null : (
              <label key={index} className="csv-check">
                <input
                  type="checkbox"
                  checked={joined.includes(index)}
                  onChange={(e) => onJoin(index, e.target.checked)}
                />
                <span>{`${columnLabel(header, index)} column`}</span>
              </label>
            ),
          )}
        </div>
      </fieldset>
    </Disclosure>
  );
}
