// An account card's "Rename": an inline name field. Saving renames the account and
// every entry booked on it in one undoable step (the toast carries the Undo).
import { useEffect, useRef, useState, type FormEvent } from "react";
import { FINANCE_PROPERTY, notePropertyText } from "../../notes/note-properties";
import type { AccountRow } from "../../money/accounts";
import { Field } from "../../ui/Field";
import { cancelOnEscape } from "./focus-return";
import { useRunOperation } from "./use-finance-hooks";
import { useActionLines } from "../state/use-action-lines";

export function AccountRename({ account, disabled }: { account: AccountRow; disabled: boolean }) {
  const run = useRunOperation();
  const [name, setName] = useState<string | null>(null);
  const { busy, error, setError, during } = useActionLines();
  const opener = useRef<HTMLButtonElement>(null);
  const returning = useRef(false);

  // Focus goes back to "Rename" once the form has given way to it.
  useEffect(() => {
    if (name !== null || !returning.current) return;
    returning.current = false;
    opener.current?.focus();
  }, [name]);

  const close = () => {
    returning.current = true;
    setName(null);
    setError("");
  };

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (name === null || busy) return;
    const base = notePropertyText(account.record, FINANCE_PROPERTY);
    if (base === null) return;
    const failure = await during(() =>
      run("money.account.rename", { id: account.record.id, base, name }, { withToast: true }),
    );
    if (failure === null) close();
    else setError(failure || "Could not rename this account");
  };

  if (name === null) {
    return (
      <div className="finance-actions">
        <button
          ref={opener}
          type="button"
          className="button"
          disabled={disabled}
          onClick={() => setName(account.data.name)}
        >
          Rename
        </button>
      </div>
    );
  }
  return (
    <form
      className="finance-rename"
      aria-label={`Rename ${account.data.name}`}
      onSubmit={(e) => void submit(e)}
      onKeyDown={cancelOnEscape(close)}
    >
      <Field label="New account name" error={error || undefined}>
        {(control) => (
          <input
            {...control}
            type="text"
            maxLength={300}
            autoComplete="off"
            autoFocus
            onFocus={(e) => e.currentTarget.select()}
            value={name}
            disabled={busy}
            onChange={(e) => {
              setName(e.target.value);
              setError("");
            }}
          />
        )}
      </Field>
      <div className="finance-actions">
        <button type="submit" className="button button-primary" disabled={busy}>
          Save name
        </button>
        <button type="button" className="button" disabled={busy} onClick={close}>
          Cancel
        </button>
      </div>
    </form>
  );
}
