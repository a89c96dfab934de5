import { useState } from "react";
import { Disclosure } from "../../ui/Disclosure";
import { Field } from "../../ui/Field";
import { canReviewWith } from "../../money/csv/csv-bank-rows";
import { mappingFits } from "../../money/csv/csv-mapping";
import {
  offeredSavedMappings,
  savedMappingTemplate,
  type SavedCsvMapping,
} from "../../money/csv/csv-mapping-bank";
import { useDispatch } from "../state/runtime-context";
import type { CsvPanelState } from "./csv-review-state";
import { MAPPINGS_TEXT, MAPPING_HINT } from "./csv-review-text";
import { messageOf } from "../../store/engine/op-error";
import { SCREEN_SHOWS_FAILURE } from "../state/failures";

interface Props {
  state: CsvPanelState;
  header: readonly string[] | null;
  /** The notebook's newest templates. */
  templates: readonly unknown[];
  onApply: (saved: SavedCsvMapping) => void;
  newId: () => string;
}

export function CsvSavedMappings({ state, header, templates, onApply, newId }: Props) {
  const dispatch = useDispatch();
  const [chosenId, setChosenId] = useState("");
  const [name, setName] = useState("");
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState("");
  const [status, setStatus] = useState("");
  const offered = offeredSavedMappings(templates);
  const chosen = offered.find((m) => m.template.id === chosenId) ?? null;
  const fits = chosen !== null && mappingFits(chosen.mapping, state.settings.separator, header);
  const canSave = !saving && name.trim() !== "" && header !== null && canReviewWith(state.map, state.bank);

  const report = (message: string) => {
    setStatus("");
    setError(message);
  };
  const succeed = (message: string) => {
    setError("");
    setStatus(message);
  };

  const remove = async () => {
    if (!chosen) return;
    const done = await dispatch("vanta.template.remove", { id: chosen.template.id }, SCREEN_SHOWS_FAILURE);
    if (!done.ok) return report(done.error.message || "Remove failed");
    setChosenId("");
    succeed("Saved mapping removed. Imported transactions are unchanged.");
  };

  const save = async () => {
    if (!header) return;
    const typed = name;
    let template;
    try {
      template = savedMappingTemplate(typed, state.settings, header, state.map, state.bank, newId);
    } catch (e) {
      return report(messageOf(e));
    }
    setSaving(true);
    const done = await dispatch("vanta.template.put", { template }, SCREEN_SHOWS_FAILURE);
    setSaving(false);
    if (!done.ok) return report(done.error.message || "Save failed");
    setName((current) => (current === typed ? "" : current));
    succeed("Mapping saved encrypted. No CSV rows were saved by this action.");
  };

  return (
    <Disclosure title="Saved CSV mappings" className="csv-disclosure">
      <div className="csv-disclosure-body">
        <p className="csv-note">{MAPPINGS_TEXT}</p>
        <Field label="Mapping">
          {(control) => (
            <select
              {...control}
              className="select"
              aria-label="Mapping"
              value={chosenId}
              onChange={(e) => setChosenId(e.target.value)}
            >
              <option value="">Choose a saved mapping</option>
              {offered.map((m) => (
                <option key={m.template.id} value={m.template.id}>
                  {m.template.name}
                </option>
              ))}
            </select>
          )}
        </Field>
        {chosen && (
          <div className="csv-mapping-chosen">
            <p className="csv-note">Headers: {chosen.mapping.headers.join(" · ")}</p>
            <div className="csv-actions">
              <button
                type="button"
                className="button"
                disabled={!fits}
                onClick={() => {
                  onApply(chosen);
                  succeed("Mapping applied. Review every transaction before importing.");
                }}
              >
                Apply to matching headers
              </button>
              <button type="button" className="button button-quiet" onClick={() => void remove()}>
                Remove mapping
              </button>
            </div>
            {!fits && <p className="csv-note">{MAPPING_HINT}</p>}
          </div>
        )}
        <div className="csv-save-row">
          <Field label="Save current mapping as">
            {(control) => (
              <input
                {...control}
                type="text"
                maxLength={100}
                value={name}
                onChange={(e) => setName(e.target.value)}
              />
            )}
          </Field>
          <button type="button" className="button" disabled={!canSave} onClick={() => void save()}>
            Save mapping
          </button>
        </div>
        <p className="csv-block-error" role="alert">
          {error}
        </p>
        <p className="csv-block-status" role="status">
          {status}
        </p>
      </div>
    </Disclosure>
  );
}
