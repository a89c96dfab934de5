import { useEffect, useMemo, useRef, useState } from "react";
import { createLocalBackend } from "../../store/backend/backend";
import type { VaultContent } from "../../store/types";
import { IconButton } from "../../ui/IconButton";
import { EDITION, type Theme } from "./edition";
import type { WorkspaceController } from "./shell-types";
import type { WorkspaceProps } from "./workspace-props";

/**
 * The smallest frame around the unlocked vault until the workspace host exists: a
 * header with the vault tools, a summary of the vault, the commands, and settings.
 */
export function WorkspaceFrame({
  vault,
  theme,
  vaultTools,
  renderSettings,
  railUtilities,
  commands,
  register,
  onWindow,
}: WorkspaceProps) {
  const [content, setContent] = useState<VaultContent>(vault.content);
  const [settingsOpen, setSettingsOpen] = useState(false);
  const returnFocus = useRef<HTMLElement | null>(null);

  useEffect(() => {
    // Every write goes through the local backend: one queue, and the newest vault when shared.
    const backend = createLocalBackend({
      content: vault.content,
      save: vault.save,
      access: vault.access,
      loaded: (next, fromOtherWindow) => {
        setContent(next);
        const stored = next.prefs["theme"];
        if (fromOtherWindow && (stored === "light" || stored === "dark")) {
          window.dispatchEvent(new CustomEvent("vanta-theme", { detail: stored }));
        }
      },
    });
    const controller: WorkspaceController = {
      showSettings: () => {
        returnFocus.current = document.activeElement as HTMLElement | null;
        setSettingsOpen(true);
      },
      closeSettings: () => {
        setSettingsOpen(false);
        const target = returnFocus.current;
        requestAnimationFrame(() => target?.isConnected && target.focus());
      },
      refresh: () => backend.refresh(),
      whenReady: () => Promise.resolve(),
      flush: () => backend.idle(),
      saveTheme: async (next: Theme) => {
        const prefs = backend.prefs();
        if (prefs["theme"] === next) return;
        await backend.savePrefs({ ...prefs, theme: next });
      },
    };
    register(controller);
    return () => {
      register(null);
      backend.close();
    };
  }, [vault, register]);

  const inbox = useMemo(() => content.recs.find((r) => r.slug === "notes-inbox"), [content]);
  const shown = useMemo(
    () => content.recs.find((r) => r.id === vault.initialNote),
    [content, vault.initialNote],
  );
  const [windowError, setWindowError] = useState("");
  const lockTool = railUtilities.find((t) => t.id === "lock");

  return (
    <div className="frame">
      <header className="frame-bar">
        <span className="wordmark">
          Orlo <strong>{EDITION.label}</strong>
        </span>
        {vaultTools}
      </header>
      {settingsOpen ? (
        renderSettings(() => {
          setSettingsOpen(false);
          const target = returnFocus.current;
          requestAnimationFrame(() => target?.isConnected && target.focus());
        })
      ) : (
        <main className="frame-main" aria-label={EDITION.label}>
          <h1 className="frame-title">{EDITION.label}</h1>
          <p className="frame-summary" data-testid="record-count">
            {content.recs.length === 1
              ? "1 record in this vault."
              : `${content.recs.length} records in this vault.`}
          </p>
          {inbox ? <p className="frame-summary">{`Inbox folder: ${inbox.title}`}</p> : null}
          {shown ? <p className="frame-summary">{`This window shows: ${shown.title}`}</p> : null}
          {inbox && onWindow ? (
            <div className="frame-commands">
              <button
                type="button"
                className="button"
                onClick={() => {
                  setWindowError("");
                  onWindow(inbox.id).catch((error: unknown) =>
                    setWindowError(error instanceof Error ? error.message : String(error)),
                  );
                }}
              >
                Open in new window
              </button>
            </div>
          ) : null}
          {windowError ? (
            <p role="alert" className="line-error">
              {windowError}
            </p>
          ) : null}
          <div role="group" aria-label="Workspace commands" className="frame-commands">
            {commands
              .filter((c) => c.id === "backup" || c.id === "import")
              .map((c) => (
                <IconButton
                  key={c.id}
                  icon={c.icon}
                  label={c.label}
                  tooltip={c.hint ?? c.label}
                  showLabel
                  onClick={() => void c.run()}
                />
              ))}
          </div>
          {lockTool ? (
            <div role="group" aria-label="Bottom rail tools" className="frame-commands">
              <IconButton
                icon={lockTool.icon}
                label={lockTool.label}
                tooltip={lockTool.hint ?? lockTool.label}
                disabled={lockTool.disabled}
                showLabel
                onClick={() => void lockTool.run()}
              />
            </div>
          ) : null}
        </main>
      )}
    </div>
  );
}
