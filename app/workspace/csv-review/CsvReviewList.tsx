import type { ReviewRow } from "../../money/csv-review";
import type { PanelAction } from "./csv-review-state";
import { invalidRowText, rowDetails, rowFigures, summaryText } from "./csv-review-text";
import { reviewSummary } from "../../money/csv-review";

interface Props {
  rows: readonly ReviewRow[];
  send: (action: PanelAction) => void;
}

export function CsvReviewList({ rows, send }: Props) {
  return (
    <section className="csv-section" aria-labelledby="csv-review-heading">
      <h3 className="csv-heading" id="csv-review-heading">
        Review before importing
      </h3>
      <p className="csv-summary">{summaryText(reviewSummary(rows))}</p>
      <ul className="csv-rows">
        {rows.map((row, index) =>
          row.entry ? (
            <li key={row.line} className={row.duplicate ? "csv-row csv-row-duplicate" : "csv-row"}>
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
            </li>
          ) : (
            <li key={row.line} className="csv-row csv-row-invalid">
              {invalidRowText(row)}
            </li>
          ),
        )}
      </ul>
    </section>
  );
}
