// "Category splits": the switch, one row per split, the status line and the add button.
import { useId } from "react";
import {
  MAX_SPLITS,
  MIN_SPLITS,
  SPLIT_CATEGORY_MAX,
  SPLIT_NOTE,
  addSplit,
  removeSplit,
  setSplit,
  splitRows,
  splitStatus,
  splitsOff,
  splitsOn,
  type EntryDraft,
} from "./entry-draft";

export interface SplitEditorProps {
  draft: EntryDraft;
  onDraft: (next: EntryDraft) => void;
  categoryListId: string;
}

export function SplitEditor({ draft, onDraft, categoryListId }: SplitEditorProps) {
  const headingId = useId();
  const on = draft.splits !== undefined;
  const rows = on ? splitRows(draft) : [];
  return (
    <section className="entry-splits" aria-labelledby={headingId}>
      <h3 id={headingId} className="entry-subheading">
        Category splits
      </h3>
      <label className="check">
        <input
          type="checkbox"
          checked={on}
          onChange={(event) => onDraft(event.target.checked ? splitsOn(draft) : splitsOff(draft))}
        />
        <span>Split across categories</span>
      </label>
      {on ? (
        <>
          <p className="field-note">{SPLIT_NOTE}</p>
          <ol className="entry-split-rows">
            {rows.map((row, index) => {
              const n = index + 1;
              return (
                <li key={index} className="entry-split-row">
                  <label className="field">
                    <span className="field-label">{`Category ${n}`}</span>
                    <input
                      aria-label={`Split category ${n}`}
                      value={row.category}
                      maxLength={SPLIT_CATEGORY_MAX}
                      list={categoryListId}
                      onChange={(event) => onDraft(setSplit(draft, index, "category", event.target.value))}
                    />
                  </label>
                  <label className="field entry-split-amount">
                    <span className="field-label">{`Amount ${n}`}</span>
                    <input
                      aria-label={`Split amount ${n}`}
                      inputMode="decimal"
                      value={row.amount}
                      onChange={(event) => onDraft(setSplit(draft, index, "amount", event.target.value))}
                    />
                  </label>
                  {rows.length > MIN_SPLITS ? (
                    <button
                      type="button"
                      className="button button-quiet entry-split-remove"
                      aria-label={`Remove split ${n}`}
                      onClick={() => onDraft(removeSplit(draft, index))}
                    >
                      Remove
                    </button>
                  ) : null}
                </li>
              );
            })}
          </ol>
          <p className="entry-split-status" role="status">
            {splitStatus(draft)}
          </p>
          <button
            type="button"
            className="button"
            disabled={rows.length >= MAX_SPLITS}
            onClick={() => onDraft(addSplit(draft))}
          >
            Add category split
          </button>
        </>
      ) : null}
    </section>
  );
}
