import { useCallback, useEffect, useMemo, useReducer, useRef, useState, type ChangeEvent } from "react";
import { Disclosure } from "../../ui/Disclosure";
import { Field } from "../../ui/Field";
import { financeRowsOf } from "../../money/accounts";
import { canReviewWith, startBankReview } from "../../money/csv/csv-bank-rows";
import { startDetection } from "../../money/csv/csv-detect";
import { startBankRecordsRead } from "../../money/csv/csv-table";
import {
  importArguments,
  importedPlace,
  reviewSummary,
  type ImportedPlace,
} from "../../money/csv/csv-review";
import { transactionRows } from "../../money/transactions";
import { ConfirmDialog } from "../../ui/ConfirmDialog";
import { useCurrencies, useDispatch, useNotebook, useRuntime, useVaultState } from "../state/runtime-context";
import { currencyLabel, isKnownCurrency, withCurrency } from "../../money/currencies";
import { CsvColumnMatching } from "./CsvColumnMatching";
import { CsvFormatSettings } from "./CsvFormatSettings";
import { CsvReviewList } from "./CsvReviewList";
import { CsvSavedMappings } from "./CsvSavedMappings";
import {
  CSV_FILE_MAX_BYTES,
  headerOf,
  initialPanelState,
  panelReducer,
  reviewBasis,
  sameBasis,
  type CsvPanelState,
  type ReviewBasis,
} from "./csv-review-state";
import { nameKey } from "../../money/categories";
import { runInSlices } from "./run-in-slices";
import {
  GUARD_MESSAGE,
  GUARD_TITLE,
  INTRO,
  errorLineText,
  rememberedText,
  importButtonLabel,
  importDisabled,
  reviewButtonLabel,
} from "./csv-review-text";
import { accountLabel, startStatementRead } from "../../money/statements/statement-read";
import {
  STATEMENT_ACCOUNTS_PREF,
  bankAccountKey,
  readAccountMemory,
  rememberAccount,
} from "../../money/statements/account-memory";
import { StatementAccountChoice } from "./StatementAccountChoice";
import "./csv-review.css";
import { messageOf } from "../../store/engine/op-error";
import { SCREEN_SHOWS_FAILURE } from "../state/failures";
import { useUnsavedGuard } from "../state/use-unsaved-guard";

// CSV and the statement formats read beside it; the content decides how a file is read.
const STATEMENT_FILE_TYPES =
  ".csv,text/csv,text/tab-separated-values,.txt,.ofx,.qfx,.qif,.xml,.sta,.940,.mt940,application/x-ofx,application/xml,text/xml";

export interface CsvReviewPanelProps {
  /** The page's folder; imported transactions go there, or to the notes inbox. */
  folderId: string | null;
  /** Told the number imported, or null when the panel closed without importing; and where the imported rows show. */
  onClose: (imported: number | null, shown?: ImportedPlace) => void;
  /** Supplies random UUIDs (tests pass a fixed sequence). */
  newId?: () => string;
}

const randomId = () => crypto.randomUUID();

/** Whether the chosen account is where the last statement of the file's bank account went. */
function rememberedFor(state: CsvPanelState): boolean {
  const remembered = state.accountMemory[bankAccountKey({ name: state.csvBankAccount })];
  return remembered !== undefined && nameKey(remembered) === nameKey(state.settings.account);
}
const NO_TEMPLATES: readonly unknown[] = [];

export function CsvReviewPanel({ folderId, onClose, newId = randomId }: CsvReviewPanelProps) {
  const currencies = useCurrencies();
  const runtime = useRuntime();
  // Without a currency in the file, rows take the person's default.
  const [state, send] = useReducer(panelReducer, currencies.fallback, (fallback) => {
    const initial = initialPanelState();
    return {
      ...initial,
      settings: { ...initial.settings, currency: fallback },
      accountMemory: readAccountMemory(runtime.backend.prefs()),
    };
  });
  const [confirming, setConfirming] = useState(false);
  const vault = useVaultState();
  const dispatch = useDispatch();

  const closed = useRef(false);
  const hasText = useRef(false);
  hasText.current = state.text !== "";
  const onCloseRef = useRef(onClose);
  onCloseRef.current = onClose;

  const close = useCallback((imported: number | null, shown?: ImportedPlace) => {
    closed.current = true;
    send({ type: "clear" });
    if (shown) onCloseRef.current(imported, shown);
    else onCloseRef.current(imported);
  }, []);

  // The guard: leaving, switching panes or locking is refused while a CSV is loaded. It stays
  // registered for the panel's life and refuses only while a CSV is loaded.
  useEffect(() => {
    closed.current = false;
    return () => {
      closed.current = true;
    };
  }, []);
  useUnsavedGuard(GUARD_TITLE, {
    dirty: () => !closed.current && hasText.current,
    save: () => Promise.reject(new Error(GUARD_MESSAGE)),
    discard: () => close(null),
  });

  // Followed as it changes: a mapping saved or removed in another pane's panel (or another
  // window) shows here at once.
  const templates = useNotebook()?.templates ?? NO_TEMPLATES;

  const header = headerOf(state);
  const dataRows = state.table ? state.table.rows.length - 1 : 0;
  const summary = useMemo(() => (state.review ? reviewSummary(state.review) : null), [state.review]);

  const chooseFile = (event: ChangeEvent<HTMLInputElement>) => {
    const file = event.target.files?.[0];
    if (!file) return;
    if (file.size > CSV_FILE_MAX_BYTES) {
      send({ type: "file-too-big" });
      return;
    }
    file.arrayBuffer().then(
      (buffer) => send({ type: "file-read", name: file.name, bytes: new Uint8Array(buffer) }),
      (error: unknown) => send({ type: "file-failed", message: messageOf(error) }),
    );
  };

  // Detection runs in pieces after the text is read; a newer text stops it.
  const { detecting, text } = state;
  const { encoding } = state.bank;
  // A file that names no currency is read in the chosen one: its digits decide the decimals.
  const chosenCurrency = state.settings.currency;
  useEffect(() => {
    if (!detecting) return;
    return runInSlices(
      startDetection(text, encoding, currencies, chosenCurrency),
      (found) => send({ type: "detected", text, encoding, found }),
      (error) => send({ type: "error", message: `Error: ${messageOf(error)}` }),
    );
  }, [detecting, text, encoding, currencies, chosenCurrency]);

  // A statement file is read in slices too; a newer file or text stops it.
  const pending = state.pendingStatement;
  useEffect(() => {
    if (!pending) return;
    return runInSlices(
      startStatementRead(pending.text, pending.format),
      (file) => send({ type: "statement-read", pending, file }),
      (error) => send({ type: "statement-failed", pending, message: `Error: ${messageOf(error)}` }),
    );
  }, [pending]);

  // So is a CSV file's text, before the panel takes it over.
  const pendingCsv = state.pendingCsv;
  useEffect(() => {
    if (!pendingCsv) return;
    // A failed reading is kept too: the panel's own read then shows its message.
    const settle = () => send({ type: "csv-read", pending: pendingCsv });
    return runInSlices(
      startBankRecordsRead(pendingCsv.text, pendingCsv.separator, pendingCsv.bareQuotes),
      settle,
      settle,
    );
  }, [pendingCsv]);

  // The review is built in slices; a settings change while it runs stops it.
  const [buildingFrom, setBuildingFrom] = useState<ReviewBasis | null>(null);
  const stopBuilding = useRef<(() => void) | null>(null);
  const basis = reviewBasis(state);
  const building = buildingFrom !== null && sameBasis(buildingFrom, basis);
  useEffect(
    () => () => {
      stopBuilding.current?.();
      stopBuilding.current = null;
    },
    [state.table, state.map, state.settings, state.bank],
  );

  const review = () => {
    if (!state.table || building) return;
    const from = basis;
    const build = startBankReview({
      rows: state.table.rows,
      lines: state.table.lines,
      map: state.map,
      settings: state.settings,
      options: state.bank,
      ledger: transactionRows(vault),
      finance: financeRowsOf(vault),
      folder: folderId,
      newId,
      currencies: runtime.currencies.get().list,
      ...(state.statementRows
        ? { problems: state.statementRows.problems, bankIds: state.statementRows.bankIds }
        : state.table.problems
          ? { problems: state.table.problems }
          : {}),
    });
    setBuildingFrom(from);
    stopBuilding.current = runInSlices(
      build,
      (rows) => {
        stopBuilding.current = null;
        setBuildingFrom(null);
        send({ type: "reviewed", rows, basis: from });
      },
      (error) => {
        stopBuilding.current = null;
        setBuildingFrom(null);
        send({ type: "error", message: `Error: ${messageOf(error)}` });
      },
    );
  };

  // Currencies the file uses that the person does not keep yet, offered to add; once one is
  // added, the review is built again so its rows can be imported.
  const offers = useMemo(() => {
    const codes = new Set<string>();
    const found = state.detected?.foreignCurrency;
    if (found && isKnownCurrency(found)) codes.add(found);
    for (const row of state.review ?? []) if (row.foreign) codes.add(row.foreign);
    return [...codes].filter((code) => !currencies.list.includes(code));
  }, [state.detected, state.review, currencies.list]);
  const [offerError, setOfferError] = useState("");
  const reviewAgain = useRef(false);
  const addCurrency = async (code: string) => {
    setOfferError("");
    // Set first: the list's change may draw the panel before the save's promise settles.
    reviewAgain.current = state.review !== null;
    try {
      await runtime.currencies.save(withCurrency(runtime.currencies.get(), code));
    } catch (error) {
      reviewAgain.current = false;
      setOfferError(messageOf(error));
    }
  };
  useEffect(() => {
    if (!reviewAgain.current) return;
    reviewAgain.current = false;
    review();
    // eslint-disable-next-line react-hooks/exhaustive-deps -- runs once the added currency is in the list the review reads
  }, [currencies.list]);

  const runImport = async () => {
    if (state.busy || !state.review || !summary || summary.selected === 0) return;
    send({ type: "import-started" });
    let args;
    try {
      args = importArguments(state.review);
    } catch (error) {
      send({ type: "import-failed", message: messageOf(error) });
      return;
    }
    const done = await dispatch("money.statement.import", args, SCREEN_SHOWS_FAILURE);
    if (!done.ok) {
      send({ type: "import-failed", message: done.error.message || "Import failed" });
      return;
    }
    await rememberStatementAccount();
    close(args.entries.length, importedPlace(args.entries) ?? undefined);
  };

  // Where this bank account's rows went, for its next statement. The import stands even when
  // the preference cannot be written: the choice is then simply not offered next time.
  const rememberStatementAccount = async () => {
    const account = state.statement?.accounts[state.statementAccount];
    const key = bankAccountKey(account ?? { name: state.statement ? "" : state.csvBankAccount });
    if (key === "") return;
    const base = runtime.backend.prefs();
    const memory = readAccountMemory(base);
    const next = rememberAccount(memory, key, state.settings.account);
    if (next === memory || next[key] === memory[key]) return;
    try {
      await runtime.backend.savePrefs({ ...base, [STATEMENT_ACCOUNTS_PREF]: next }, base);
    } catch {
      // Nothing to show: the transactions are imported.
    }
  };

  const askClose = () => {
    if (state.text === "") close(null);
    else setConfirming(true);
  };

  return (
    <section className="csv-panel" aria-label="Import statement">
      <header className="csv-panel-head">
        <h2>Import transactions</h2>
        <button type="button" className="button button-quiet" onClick={askClose}>
          Close import
        </button>
      </header>
      <p className="csv-note">{INTRO}</p>
      <fieldset className="csv-body" disabled={state.busy}>
        <div className="csv-section">
          <Field label="CSV file">
            {(control) => (
              <input {...control} type="file" accept={STATEMENT_FILE_TYPES} onChange={chooseFile} />
            )}
          </Field>
          {state.fileName !== "" && <p className="csv-file-name">{state.fileName}</p>}
          <Disclosure title="Or paste CSV text" className="csv-disclosure">
            <div className="csv-disclosure-body">
              <Field label="CSV text">
                {(control) => (
                  <textarea
                    {...control}
                    className="csv-textarea"
                    value={state.bytes ? "" : state.text}
                    onChange={(e) => send({ type: "paste-changed", text: e.target.value })}
                  />
                )}
              </Field>
              <button type="button" className="button" onClick={() => send({ type: "paste-read" })}>
                Read pasted CSV
              </button>
            </div>
          </Disclosure>
          {state.statement && state.statement.accounts.length > 1 && (
            <Field label="Account in this file">
              {(control) => (
                <select
                  {...control}
                  value={state.statementAccount}
                  onChange={(e) => send({ type: "statement-account", index: Number(e.target.value) })}
                >
                  {state.statement?.accounts.map((account, i) => (
                    <option key={i} value={i}>
                      {accountLabel(account, i)}
                    </option>
                  ))}
                </select>
              )}
            </Field>
          )}
          {state.statement && (
            <StatementAccountChoice
              key={`${state.fileName} ${state.statementAccount}`}
              state={state}
              send={send}
            />
          )}
          {state.detected && (
            <div className="csv-detected">
              <p>{state.detected.summary}</p>
              <button
                type="button"
                className="button button-primary"
                onClick={() => send({ type: "use-detected" })}
              >
                Use detected settings
              </button>
            </div>
          )}
          {state.statement === null && rememberedFor(state) && (
            <p className="csv-note">{rememberedText(state.csvBankAccount, state.settings.account)}</p>
          )}
          {state.notice !== "" && (
            <p className="csv-note" role="status">
              {state.notice}
            </p>
          )}
        </div>

        <CsvFormatSettings state={state} send={send} />

        <CsvSavedMappings
          state={state}
          header={header}
          templates={templates}
          onApply={(saved) => send({ type: "apply-mapping", saved })}
          newId={newId}
        />

        {header && (
          <>
            <CsvColumnMatching state={state} header={header} send={send} />
            <div className="csv-actions">
              <button
                type="button"
                className="button"
                disabled={!canReviewWith(state.map, state.bank)}
                aria-busy={building}
                onClick={review}
              >
                {reviewButtonLabel(dataRows)}
              </button>
            </div>
          </>
        )}

        {offers.length > 0 && (
          <div className="csv-actions" role="group" aria-label="Currencies in this file">
            {offers.map((code) => (
              <button key={code} type="button" className="button" onClick={() => void addCurrency(code)}>
                {`Add ${currencyLabel(code)} to your currencies`}
              </button>
            ))}
            {offerError !== "" && <p className="csv-error">{offerError}</p>}
          </div>
        )}

        {state.review && state.review.length > 0 && summary && (
          <>
            <CsvReviewList rows={state.review} send={send} />
            <div className="csv-actions">
              <button
                type="button"
                className="button button-primary"
                disabled={importDisabled(summary.selected)}
                onClick={() => void runImport()}
              >
                {importButtonLabel(summary.selected)}
              </button>
            </div>
          </>
        )}
      </fieldset>
      <p className="csv-error" role="alert">
        {state.error !== "" ? errorLineText(state.error) : ""}
      </p>
      {confirming && (
        <ConfirmDialog
          danger
          title="Discard CSV review?"
          message="Discard this CSV review? No transactions will be imported."
          confirmLabel="Discard review"
          onCancel={() => setConfirming(false)}
          onConfirm={() => {
            setConfirming(false);
            close(null);
          }}
        />
      )}
    </section>
  );
}
