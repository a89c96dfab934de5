import type { ReviewRow } from "../../money/csv/csv-review";
import { VirtualList } from "../../ui/VirtualList";
import type { PanelAction } from "./csv-review-state";
import { invalidRowText, rowDetails, rowFigures, summaryText } from "./csv-review-text";
import { reviewSummary } from "../../money/csv/csv-review";

interface Props {
  rows: readonly ReviewRow[];
  send: (action: PanelAction) => void;
}

// A row with a one-line title and details; longer ones are measured once drawn.
const ROW_ESTIMATE = 58;

/**
 * The review rows in a scroll box that draws only the rows in view: a 1,000-row file
 * stays a few dozen rows in the page. A row's choices live in the review itself, so a
 * row scrolled away and back shows them as they were left.
 */
export function CsvReviewList({ rows, send }: Props) {
  const suggested = rows.some((row) => row.suggestion !== undefined);
  return (
    <section className="csv-section" aria-labelledby="csv-review-heading">
      <h3 className="csv-heading" id="csv-review-heading">
        Review before importing
      </h3>
      <p className="csv-summary">{summaryText(reviewSummary(rows))}</p>
      {suggested ? (
        <button type="button" className="button" onClick={() => send({ type: "use-all-suggestions" })}>
          Use all suggestions
        </button>
      ) : null}
      <VirtualList
        items={rows}
        label="Rows to import"
        className="csv-rows"
        getKey={(row) => String(row.line)}
        estimateSize={() => ROW_ESTIMATE}
        renderRow={(row, index) => <ReviewRowView row={row} index={index} send={send} />}
      />
    </section>
  );
}

function ReviewRowView({ row, index, send }: { row: ReviewRow; index: number; send: Props["send"] }) {
  if (!row.entry) return <div className="csv-row csv-row-invalid">{invalidRowText(row)}</div>;
  return (
    <div className={row.duplicate ? "csv-row csv-row-duplicate" : "csv-row"}>
      <label className="csv-row-main">
        <input
          type="checkbox"
          checked={row.selected}
          onChange={(e) => send({ type: "select-row", index, selected: e.target.checked })}
        />
        <span>
          <span className="csv-row-title">
            <strong>{row.entry.title}</strong>
            {rowFigures(row)}
          </span>
          <span className="csv-row-details">{rowDetails(row)}</span>
        </span>
      </label>
      {row.suggestion !== undefined && (
        <button
          type="button"
          className="button button-quiet"
          onClick={() => send({ type: "use-suggestion", index })}
        >
          Use {row.suggestion}
        </button>
      )}
    </div>
  );
}
