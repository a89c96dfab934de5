import { useId, type FormEvent } from "react";
import { Icon } from "../../ui/icons";
import { EDITION, MAX_PASSPHRASE, MIN_PASSPHRASE } from "./edition";
import { PassphraseField } from "./PassphraseField";

export interface LockScreenProps {
  vaultExists: boolean;
  storageReady: boolean;
  busy: boolean;
  passphrase: string;
  repeat: string;
  restoreOpen: boolean;
  onField: (field: "passphrase" | "repeat", value: string) => void;
  onSubmit: () => void;
  onRestore: () => void;
}

export function LockScreen({
  vaultExists,
  storageReady,
  busy,
  passphrase,
  repeat,
  restoreOpen,
  onField,
  onSubmit,
  onRestore,
}: LockScreenProps) {
  const noteId = useId();
  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (!busy && storageReady) onSubmit();
  };
  const label = busy
    ? "Opening your space…"
    : vaultExists
      ? "Unlock your space"
      : "Create your private space";
  return (
    <main className="lock-screen" aria-labelledby="lock-heading">
      <div className="lock-card">
        <div className="lock-mark" aria-hidden="true">
          <Icon name="shield" size={28} />
        </div>
        <p className="eyebrow">YOUR OWN LITTLE SPACE</p>
        <h1 id="lock-heading" className="lock-heading">
          {EDITION.promise}
        </h1>
        <p className="lock-description">{EDITION.description}</p>
        <form className="form lock-form" onSubmit={submit}>
          <PassphraseField
            label="Passphrase"
            name="passphrase"
            maxLength={MAX_PASSPHRASE}
            minLength={vaultExists ? 1 : MIN_PASSPHRASE}
            autoComplete={vaultExists ? "current-password" : "new-password"}
            disabled={busy}
            autoFocus
            describedBy={vaultExists ? undefined : noteId}
            value={passphrase}
            onChange={(value) => onField("passphrase", value)}
          />
          {vaultExists ? null : (
            <>
              <PassphraseField
                label="Repeat passphrase"
                name="repeat"
                maxLength={MAX_PASSPHRASE}
                minLength={MIN_PASSPHRASE}
                autoComplete="new-password"
                disabled={busy}
                value={repeat}
                onChange={(value) => onField("repeat", value)}
              />
              <p id={noteId} className="field-note">
                Use at least 14 characters. Keep your passphrase safe: there is no account or password reset.
              </p>
            </>
          )}
          <button
            type="submit"
            className="button button-primary button-wide"
            disabled={!storageReady || busy}
          >
            {label}
          </button>
        </form>
        <p className="lock-promise">Encrypted on this device · Works offline · No account</p>
        <button
          type="button"
          className="button button-quiet"
          aria-expanded={restoreOpen}
          disabled={busy}
          onClick={onRestore}
        >
          <Icon name="upload" />
          Restore an encrypted backup
        </button>
      </div>
    </main>
  );
}
