import { useId, useState } from "react";
import { Dialog } from "../../ui/Dialog";
import { MAX_PASSPHRASE, MIN_PASSPHRASE } from "./edition";

export interface PassphrasePromptProps {
  title: string;
  onSubmit: (passphrase: string) => void;
  onCancel: () => void;
}

/** Asks for a new passphrase twice. Its fields live only as long as the prompt. */
export function PassphrasePrompt({ title, onSubmit, onCancel }: PassphrasePromptProps) {
  const [first, setFirst] = useState("");
  const [second, setSecond] = useState("");
  const noteId = useId();
  const mismatch = second !== "" && second !== first;
  const ready = first.length >= MIN_PASSPHRASE && first === second;
  const submit = () => {
    if (ready) onSubmit(first);
  };
  return (
    <Dialog title={title} onCancel={onCancel} onConfirm={submit} attributes={{ "data-password-prompt": "" }} describedBy={noteId}>
      <form
        className="form"
        onSubmit={(event) => {
          event.preventDefault();
          submit();
        }}
      >
        <p id={noteId} className="dialog-text">
          Use at least 14 characters. Keep this passphrase safe; there is no password reset.
        </p>
        <label className="field">
          <span className="field-label">New passphrase</span>
          <input
            type="password"
            autoComplete="new-password"
            minLength={MIN_PASSPHRASE}
            maxLength={MAX_PASSPHRASE}
            required
            value={first}
            onChange={(e) => setFirst(e.currentTarget.value)}
          />
        </label>
        <label className="field">
          <span className="field-label">Repeat passphrase</span>
          <input
            type="password"
            autoComplete="new-password"
            minLength={MIN_PASSPHRASE}
            maxLength={MAX_PASSPHRASE}
            required
            value={second}
            onChange={(e) => setSecond(e.currentTarget.value)}
          />
        </label>
        {mismatch ? (
          <p role="status" className="field-error">
            Passphrases do not match.
          </p>
        ) : null}
        <div className="dialog-actions">
          <button type="submit" className="button button-primary" disabled={!ready}>
            Continue
          </button>
          <button type="button" className="button" onClick={onCancel}>
            Cancel
          </button>
        </div>
      </form>
    </Dialog>
  );
}
