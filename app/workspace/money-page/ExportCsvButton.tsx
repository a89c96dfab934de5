import { useState } from "react";
import { CSV_EXPORT_TYPE, exportCsv, exportFileName } from "../../money/csv/csv-export";
import type { TransactionRow } from "../../money/transactions";
import { ConfirmDialog } from "../../ui/ConfirmDialog";
import type { PageState } from "../state/page-state";
import { outcomeText, saveFile } from "../../ui/download";

const CSV_NOT_SAVED = "The CSV file could not be saved. Try again or choose another folder.";

/** "Export CSV": asks first, then downloads exactly the rows of the list in list order. */
export function ExportCsvButton({
  rows,
  state,
  view,
  entryType,
}: {
  rows: readonly TransactionRow[];
  state: PageState;
  view: "expenses" | "income" | "budgets";
  entryType: string;
}) {
  const [asking, setAsking] = useState(false);
  // Where the last export went, or why it did not; nothing after a dismissed save dialog.
  const [saved, setSaved] = useState("");
  return (
    <>
      <button type="button" className="button" disabled={rows.length === 0} onClick={() => setAsking(true)}>
        Export CSV
      </button>
      {asking ? (
        <ConfirmDialog
          title="Export unencrypted CSV?"
          message={`Export ${rows.length} visible ${entryType.toLowerCase()} entries as an unencrypted CSV file? Keep the downloaded copy somewhere safe.`}
          confirmLabel="Export CSV"
          onCancel={() => setAsking(false)}
          onConfirm={() => {
            setAsking(false);
            setSaved("");
            saveFile(
              exportFileName(view, state.period, state.month, state.currency, state.range),
              exportCsv(rows),
              CSV_EXPORT_TYPE,
            ).then(
              (outcome) => setSaved(outcomeText(outcome, CSV_NOT_SAVED)),
              () => setSaved(CSV_NOT_SAVED),
            );
          }}
        />
      ) : null}
      <span role="status" className="entry-status">
        {saved}
      </span>
    </>
  );
}
