// The keyboard help dialog: the shortcut sections with a search field that takes the focus.
import { useId, useMemo, useRef, useState } from "react";
import { Dialog } from "../../ui/Dialog";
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
      <p id={introId}>Navigate and organise your transactions with the keyboard.</p>
      <button type="button" className="button" aria-label="Close keyboard shortcuts" onClick={onClose}>
        Close
      </button>
      <input
        ref={field}
        type="search"
        className="input"
        aria-label="Find a keyboard shortcut"
        placeholder="Find a shortcut…"
        value={search}
        onChange={(event) => setSearch(event.target.value)}
      />
      {sections.length === 0 ? (
        <p role="status">No shortcuts match.</p>
      ) : (
        sections.map((section) => (
          <section key={section.title} aria-label={section.title}>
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
      <p className="keyboard-help-footer">F6 moves between app regions · Escape closes this guide</p>
    </Dialog>
  );
}
