import { useEffect, useRef, useState, type ReactNode } from "react";
import { Icon } from "../../ui/icons";
import type { Theme } from "../shell/edition";
import { EDITION } from "../shell/edition";
import { MSG } from "../shell/messages";
import { ProtectionSection } from "./ProtectionSection";
import { messageOf } from "../../store/engine/op-error";
import { ErrorLine } from "../../ui/ErrorLine";

export interface SettingsPageProps {
  theme: Theme;
  busy: boolean;
  protected: boolean;
  onprotection: (on: boolean) => Promise<void>;
  /** Resolves with the text that tells where the backup went ("" for the usual one). */
  onexport: () => Promise<string | void>;
  onimport: () => void;
  ontheme: () => void;
  onback: () => void;
  /** The ledger's own sections (currencies, region), shown after the vault's own, so those keep their places. */
  children?: ReactNode;
}

/** The one preferences screen: theme, password protection, backup export and restore. */
export function SettingsPage({
  theme,
  busy,
  protected: isProtected,
  onprotection,
  onexport,
  onimport,
  ontheme,
  onback,
  children,
}: SettingsPageProps) {
  const heading = useRef<HTMLHeadingElement>(null);
  const [exporting, setExporting] = useState(false);
  const [exportError, setExportError] = useState("");
  const [exportStatus, setExportStatus] = useState("");

  useEffect(() => heading.current?.focus(), []);

  const runExport = async () => {
    if (exporting || busy) return;
    setExporting(true);
    setExportError("");
    setExportStatus("");
    try {
      setExportStatus((await onexport()) || MSG.backupStarted);
    } catch (error) {
      setExportError(messageOf(error));
    } finally {
      setExporting(false);
    }
  };

  return (
    <main className="settings" aria-label="Settings">
      <button type="button" className="button button-quiet settings-back" onClick={onback}>
        <Icon name="cl" />
        {`Back to ${EDITION.label}`}
      </button>
      <header className="settings-header">
        <h1 ref={heading} tabIndex={-1} className="settings-title">
          Settings
        </h1>
        <p className="settings-lead">Preferences and backups for this vault.</p>
      </header>

      <section className="settings-section" aria-labelledby="settings-appearance">
        <h2 id="settings-appearance">Appearance</h2>
        <div className="settings-row">
          <div>
            <label htmlFor="settings-theme" className="settings-row-title">
              Colour theme
            </label>
            <p className="settings-hint" id="settings-theme-hint">
              Choose the appearance of your workspace.
            </p>
          </div>
          <select
            id="settings-theme"
            className="select"
            value={theme}
            disabled={busy}
            aria-describedby="settings-theme-hint"
            onChange={(e) => {
              if (e.currentTarget.value !== theme) ontheme();
            }}
          >
            <option value="light">Light</option>
            <option value="dark">Dark</option>
          </select>
        </div>
      </section>

      <ProtectionSection protected={isProtected} busy={busy} onprotection={onprotection} />

      <section className="settings-section" aria-labelledby="settings-backup">
        <h2 id="settings-backup">Backup &amp; restore</h2>
        <div className="settings-row">
          <div>
            <h3 className="settings-row-title">Export backup</h3>
            <p className="settings-hint">
              Download your complete vault as an encrypted .vanta file, including records, attachments,
              bookmarks and preferences.
            </p>
          </div>
          <button
            type="button"
            className="button"
            disabled={busy || exporting}
            onClick={() => void runExport()}
          >
            <Icon name="download" />
            {exporting ? "Exporting…" : "Export backup"}
          </button>
        </div>
        <div className="settings-row">
          <div>
            <h3 className="settings-row-title">Restore backup</h3>
            <p className="settings-hint">
              Restore an encrypted .vanta backup. You’ll confirm before replacing this vault, and a backup of
              the current vault downloads first.
            </p>
          </div>
          <button type="button" className="button" disabled={busy || exporting} onClick={onimport}>
            <Icon name="upload" />
            Restore backup
          </button>
        </div>
        <p className="settings-foot">You’ll need the backup’s passphrase to open it.</p>
      </section>
      {exportStatus ? (
        <p role="status" className="line-status">
          {exportStatus}
        </p>
      ) : null}
      <ErrorLine text={exportError} />

      {children}
    </main>
  );
}
