// The keyboard help dialog: the shortcut sections with a search field that takes the focus.
import { useId, useMemo, useRef, useState } from "react";
import { Dialog } from "../../ui/Dialog";
import { Icon } from "../../ui/icons";
import "./palette.css";
import { helpSections } from "./help-sections";

export function KeyboardHelp({ apple, onClose }: { apple: boolean; onClose: () => void }) {
  const [search, setSearch] = useState("");
  const field = useRef<HTMLInputElement>(null);
  const sections = useMemo(() => helpSections(search, apple), [search, apple]);
  const introId = useId();

  return (
    <Dialog
      title="Keyboard shortcuts"
      onCancel={onClose}
      initialFocus={field}
      describedBy={introId}
      className="keyboard-help"
    >
      <p id={introId} className="keyboard-help-intro">
        Navigate and organise your transactions with the keyboard.
      </p>
      <button
        type="button"
        className="icon-button keyboard-help-close"
        aria-label="Close keyboard shortcuts"
        onClick={onClose}
      >
        <Icon name="x" aria-hidden="true" />
      </button>
      <input
        ref={field}
        type="search"
        className="keyboard-help-search"
        aria-label="Find a keyboard shortcut"
        placeholder="Find a shortcut…"
        value={search}
        onChange={(event) => setSearch(event.target.value)}
      />
      <div className="keyboard-help-list" role="region" aria-label="Shortcuts" tabIndex={0}>
        {sections.length === 0 ? (
          <p role="status" className="keyboard-help-empty">
            No shortcuts match.
          </p>
        ) : (
          sections.map((section) => (
            <section key={section.title} aria-label={section.title} className="keyboard-help-section">
              <h3>{section.title}</h3>
              <dl>
                {section.entries.map((entry) => (
                  <div key={`${entry.label}|${entry.keys}`} className="keyboard-help-row">
                    <dt>{entry.label}</dt>
                    <dd>
                      <kbd>{entry.keys}</kbd>
                    </dd>
                  </div>
                ))}
              </dl>
            </section>
          ))
        )}
      </div>
      <p className="keyboard-help-footer">F6 moves between app regions · Escape closes this guide</p>
    </Dialog>
  );
}
