import { useCallback, useEffect, useMemo, useSyncExternalStore, type ComponentType } from "react";
import { OverlayProvider } from "../../ui/overlays";
import { SettingsPage } from "../settings/SettingsPage";
import { railUtilities, workspaceCommands, type ControlActions } from "../settings/vault-controls";
import { EDITION } from "./edition";
import { LockCurtain } from "./LockCurtain";
import { LockScreen } from "./LockScreen";
import { MSG } from "./messages";
import { PassphrasePrompt } from "./PassphrasePrompt";
import { RestoreDialog } from "./RestoreDialog";
import { bindShellEvents } from "./shell-events";
import type { ShellController } from "./shell-controller";
import type { WorkspaceController } from "./shell-types";
import { VaultTools } from "./VaultTools";
import type { WorkspaceProps } from "./workspace-props";

export interface AppShellProps {
  shell: ShellController;
  /** The workspace host; the app entry passes it in (the vault layer does not import the workspace). */
  Workspace: ComponentType<WorkspaceProps>;
  /** The window the shell listens to; tests pass their own. */
  win?: Window;
}

/** The page's root: loading screen, lock screen or workspace, plus the shell's overlays. */
export function AppShell({ shell, Workspace, win = window }: AppShellProps) {
  const state = useSyncExternalStore(shell.subscribe, shell.getState);

  useEffect(() => {
    const unbind = bindShellEvents(win as unknown as Parameters<typeof bindShellEvents>[0], shell);
    void shell.start();
    return unbind;
  }, [shell, win]);

  const actions: ControlActions = useMemo(
    () => ({
      toggleTheme: () => shell.toggleTheme(),
      showSettings: () => shell.showSettings(),
      lock: () => shell.lock(false),
      lockOrProtect: () => shell.lockOrProtect(),
      backup: () => shell.backupCommand(),
      restore: () => shell.openRestore(),
    }),
    [shell],
  );
  const register = useCallback((c: WorkspaceController | null) => shell.attachWorkspace(c), [shell]);

  const { loading, unlocked, vault, curtain, closing, busy, restore, prompt, errorText, statusText, theme } =
    state;

  const lines = (
    <>
      {errorText && !restore.open ? (
        <p role="alert" className="line-error shell-line">
          {errorText}
        </p>
      ) : null}
      {statusText ? (
        <p role="status" className="line-status shell-line">
          {statusText}
        </p>
      ) : null}
    </>
  );

  const tools = (
    <VaultTools
      theme={theme}
      unlocked={unlocked}
      protected={state.protected}
      busy={busy}
      onTheme={() => void shell.toggleTheme()}
      onSettings={() => void shell.showSettings()}
      onLock={() => void shell.lock(false)}
    />
  );

  let body;
  // The phase decides: starting (the loading screen), locked, or unlocked (the workspace, under
  // the curtain while a lock saves).
  if (unlocked && vault) {
    const inert = curtain || closing || busy || restore.open;
    body = (
      <>
        {lines}
        <div className="shell-workspace" inert={inert} hidden={curtain}>
          <Workspace
            vault={vault}
            theme={theme}
            busy={busy}
            protected={state.protected}
            vaultTools={tools}
            renderSettings={(onback, sections) => (
              <SettingsPage
                theme={theme}
                busy={busy}
                protected={state.protected}
                onprotection={(on) => shell.setProtection(on)}
                onexport={() => shell.exportBackup(false)}
                onimport={() => shell.openRestore()}
                ontheme={() => void shell.toggleTheme()}
                onback={onback}
              >
                {sections}
              </SettingsPage>
            )}
            railUtilities={railUtilities({ theme, busy, protected: state.protected }, actions)}
            commands={workspaceCommands(actions)}
            register={register}
            onWindow={(recordId) => shell.openWindow(recordId)}
          />
        </div>
      </>
    );
  } else {
    body = (
      <>
        <header className="shell-bar">
          <span className="wordmark">
            Orlo <strong>{EDITION.label}</strong>
          </span>
          {tools}
        </header>
        {lines}
        {loading ? (
          <main className="shell-loading" aria-label="Opening entry window">
            <p role="status">{MSG.openingWindow}</p>
          </main>
        ) : (
          <LockScreen
            vaultExists={state.vaultExists}
            storageReady={state.storageReady}
            busy={busy}
            passphrase={state.passphrase}
            repeat={state.repeat}
            restoreOpen={restore.open}
            onField={(field, value) => shell.setField(field, value)}
            onSubmit={() => void shell.unlock(false)}
            onRestore={() => shell.toggleRestore()}
          />
        )}
      </>
    );
  }

  return (
    <OverlayProvider>
      <div className="shell" data-product={EDITION.kind}>
        {body}
        {restore.open ? (
          <RestoreDialog
            lockedOut={state.vaultExists && !unlocked}
            busy={busy}
            passphrase={restore.passphrase}
            confirmed={restore.confirmed}
            fileName={restore.fileName}
            error={errorText}
            onFile={(file) => shell.setRestoreFile(file)}
            onField={(patch) => shell.setRestoreField(patch)}
            onSubmit={() => void shell.restoreBackup()}
            onClose={() => shell.closeRestore()}
          />
        ) : null}
        {curtain ? (
          <LockCurtain message={state.curtainMessage} onReturn={() => shell.returnToDraft()} />
        ) : null}
        {prompt ? (
          <PassphrasePrompt
            key={prompt.id}
            title={prompt.title}
            onSubmit={(value) => shell.answerPrompt(value)}
            onCancel={() => shell.answerPrompt(null)}
          />
        ) : null}
      </div>
    </OverlayProvider>
  );
}
