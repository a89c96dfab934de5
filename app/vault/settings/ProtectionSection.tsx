import { useId, useState } from "react";
import { Switch } from "../../ui/Switch";
import { messageOf } from "../../store/engine/op-error";
import { ErrorLine } from "../../ui/ErrorLine";

export interface ProtectionSectionProps {
  protected: boolean;
  busy: boolean;
  onprotection: (on: boolean) => Promise<void>;
}

const FALLBACK = "Could not change password protection. Reopen the app and try again.";

/** The switch always shows the real state: it is controlled by `protected`, never by the click. */
export function ProtectionSection({ protected: isProtected, busy, onprotection }: ProtectionSectionProps) {
  const [saving, setSaving] = useState(false);
  const [protectionError, setProtectionError] = useState("");
  const textId = useId();

  const change = async (value: boolean) => {
    if (saving || busy) return;
    setSaving(true);
    setProtectionError("");
    try {
      await onprotection(value);
    } catch (error) {
      setProtectionError(messageOf(error) || FALLBACK);
    } finally {
      setSaving(false);
    }
  };

  return (
    <section className="settings-section" aria-labelledby="settings-privacy">
      <h2 id="settings-privacy">Privacy</h2>
      <div className="settings-row">
        <div>
          <Switch
            label="Password protection"
            checked={isProtected}
            disabled={busy || saving}
            describedBy={textId}
            onChange={(v) => void change(v)}
          />
          <p id={textId} className="settings-hint">
            {isProtected
              ? "Your passphrase is required when opening the app."
              : "Opens automatically on this device. Anyone using this device profile can open your space."}
          </p>
          <p className="settings-hint">
            Backups stay encrypted. With protection off, you choose a passphrase when exporting.
          </p>
        </div>
      </div>
      {saving ? (
        <p role="status" className="line-status">
          Saving…
        </p>
      ) : null}
      <ErrorLine text={protectionError} />
    </section>
  );
}
