import { Dialog } from "../../ui/Dialog";
import { PassphraseField } from "./PassphraseField";
import type { RestoreFile } from "./shell-controller";
import { ErrorLine } from "../../ui/ErrorLine";

export interface RestoreDialogProps {
  /** A vault is stored but this window has not unlocked it: restoring is refused. */
  lockedOut: boolean;
  busy: boolean;
  passphrase: string;
  confirmed: boolean;
  fileName: string;
  /** The shell's error line, shown here while the dialog covers the page. */
  error?: string;
  onFile: (file: RestoreFile | null) => void;
  onField: (patch: { passphrase?: string; confirmed?: boolean }) => void;
  onSubmit: () => void;
  onClose: () => void;
}

export function RestoreDialog({
  lockedOut,
  busy,
  passphrase,
  confirmed,
  fileName,
  error,
  onFile,
  onField,
  onSubmit,
  onClose,
}: RestoreDialogProps) {
  const ready = !busy && !lockedOut && fileName !== "" && confirmed && passphrase !== "";
  return (
    <Dialog
      title="Restore an encrypted backup"
      onCancel={onClose}
      cancellable={!busy}
      onConfirm={() => ready && onSubmit()}
    >
      <p className="dialog-text">
        {lockedOut
          ? "Unlock your current vault first."
          : "This replaces this app’s vault. A backup of the existing vault downloads first."}
      </p>
      <form
        className="form"
        onSubmit={(event) => {
          event.preventDefault();
          if (ready) onSubmit();
        }}
      >
        <label className="field">
          <span className="field-label">Backup file</span>
          <input
            type="file"
            accept=".vanta,application/json"
            required
            disabled={busy}
            onChange={(e) => onFile(e.currentTarget.files?.[0] ?? null)}
          />
        </label>
        <PassphraseField
          label="Backup passphrase"
          autoComplete="off"
          disabled={busy}
          value={passphrase}
          onChange={(value) => onField({ passphrase: value })}
        />
        <label className="check">
          <input
            type="checkbox"
            required
            disabled={busy}
            checked={confirmed}
            onChange={(e) => onField({ confirmed: e.currentTarget.checked })}
          />
          <span>I understand this replaces the current vault</span>
        </label>
        <ErrorLine text={error} />
        <div className="dialog-actions">
          <button type="button" className="button" disabled={busy} onClick={onClose}>
            Cancel
          </button>
          <button type="submit" className="button button-danger" disabled={busy || lockedOut}>
            Restore backup
          </button>
        </div>
      </form>
    </Dialog>
  );
}
