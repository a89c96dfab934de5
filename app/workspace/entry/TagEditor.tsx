// The tag editor: the comma-separated text, the applied chips and up to six suggestions.
import { useId, useMemo } from "react";
import { tagSuggestions } from "../../money/categories";
import { FIELD_MAX, TAG_HINT, addTag, appliedTags, removeTag } from "./entry-draft";

export interface TagEditorProps {
  tags: string;
  usedTags: readonly string[];
  onTags: (next: string) => void;
}

export function TagEditor({ tags, usedTags, onTags }: TagEditorProps) {
  const inputId = useId();
  const hintId = useId();
  const applied = appliedTags(tags);
  const suggested = useMemo(() => tagSuggestions(usedTags, tags), [usedTags, tags]);
  return (
    <div className="entry-tags">
      <div className="field">
        <label className="field-label" htmlFor={inputId}>
          Tags
        </label>
        <input
          id={inputId}
          value={tags}
          maxLength={FIELD_MAX}
          placeholder="e.g. work, recurring"
          aria-describedby={hintId}
          onChange={(event) => onTags(event.target.value)}
        />
      </div>
      {/* Both rows keep their place while empty, so adding the first tag or taking the
          last suggestion moves nothing below them. */}
      <div className="entry-chip-row entry-chip-slot">
        <span className="entry-mini-label" id={`${inputId}-applied`}>
          Applied tags
        </span>
        {applied.length > 0 ? (
          <ul className="entry-chips" aria-labelledby={`${inputId}-applied`}>
            {applied.map((tag) => (
              <li key={tag} className="entry-chip">
                <span className="entry-chip-text" title={`#${tag}`}>{`#${tag}`}</span>
                <button
                  type="button"
                  className="entry-chip-remove"
                  aria-label={`Remove tag ${tag}`}
                  onClick={() => onTags(removeTag(tags, tag))}
                >
                  ×
                </button>
              </li>
            ))}
          </ul>
        ) : (
          <span className="entry-mini-label">None yet</span>
        )}
      </div>
      <div className="entry-chip-slot">
        {suggested.length > 0 ? (
          <div className="entry-chip-row" role="group" aria-label="Add a tag">
            <span className="entry-mini-label" aria-hidden="true">
              Add a tag
            </span>
            {suggested.map((tag) => (
              <button
                key={tag}
                type="button"
                className="entry-suggest"
                title={tag}
                onClick={() => onTags(addTag(tags, tag))}
              >
                {`+ ${tag}`}
              </button>
            ))}
          </div>
        ) : null}
      </div>
      <p id={hintId} className="field-note">
        {TAG_HINT}
      </p>
    </div>
  );
}
