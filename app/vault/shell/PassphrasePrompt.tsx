import { useId, useState } from "react";
import { Dialog } from "../../ui/Dialog";
import { MAX_PASSPHRASE, MIN_PASSPHRASE } from "./edition";
import { PassphraseField } from "./PassphraseField";

const NEW_PASSPHRASE = {
  autoComplete: "new-password",
  minLength: MIN_PASSPHRASE,
  maxLength: MAX_PASSPHRASE,
} as const;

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
    <Dialog
      title={title}
      onCancel={onCancel}
      onConfirm={submit}
      attributes={{ "data-password-prompt": "" }}
      describedBy={noteId}
    >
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
        <PassphraseField label="New passphrase" value={first} onChange={setFirst} {...NEW_PASSPHRASE} />
        <PassphraseField label="Repeat passphrase" value={second} onChange={setSecond} {...NEW_PASSPHRASE} />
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
