// The workspace host around the unlocked vault: builds the window's runtime (backend,
// store, dispatcher, toasts, clock), hands the shell its controller, and shows the
// frame the screens will fill. The shell passes it in through `WorkspaceProps`.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { transactionRows } from "../../money/transactions";
import { clock } from "../../dates/clock";
import { CLOCK_REFRESH_MS } from "../../store/registries/window-store";
import { IconButton } from "../../ui/IconButton";
import { EDITION, type Theme } from "../../vault/shell/edition";
import type { WorkspaceController } from "../../vault/shell/shell-types";
import type { WorkspaceProps } from "../../vault/shell/workspace-props";
import { createWorkspaceRuntime, type WorkspaceRuntime } from "../state/runtime";
import { InterimEntry } from "../entry/InterimEntry";
import { KeyboardLayer } from "../palette/KeyboardLayer";
import type { CommandHandler, WorkspaceCommands } from "../palette/workspace-commands";
import { RuntimeProvider, useRuntime, useWindowSnapshot } from "../state/runtime-context";
import { flush as runFlush, type EditsStatus } from "./flush";
import { createPreferencesWriter } from "./preferences-writer";
import { waitUntilReady } from "./when-ready";

/** How long one wait for running edits lasts before the flush looks again. */
const EDIT_WAIT_MS = 200;

async function waitForEdits(idle: () => Promise<void>): Promise<EditsStatus> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const settled = await Promise.race([
    idle().then(() => true),
    new Promise<boolean>((resolve) => (timer = setTimeout(() => resolve(false), EDIT_WAIT_MS))),
  ]);
  clearTimeout(timer);
  // A refused or failed edit is reported by the dispatcher's own toast and undo list.
  return { running: settled ? 0 : 1, failed: false };
}

/** A theme stored by another window reaches this one's shell as a window event. */
function announceTheme(stored: unknown): void {
  if (stored === "light" || stored === "dark") {
    window.dispatchEvent(new CustomEvent("vanta-theme", { detail: stored }));
  }
}

export function WorkspaceHost(props: WorkspaceProps) {
  const { vault, register } = props;
  const [runtime, setRuntime] = useState<WorkspaceRuntime | null>(null);
  const [settingsOpen, setSettingsOpen] = useState(false);
  const [hostError, setHostError] = useState("");
  const returnFocus = useRef<HTMLElement | null>(null);

  useEffect(() => {
    const next = createWorkspaceRuntime({
      vault,
      clock,
      navigate: (route) => {
        window.location.hash = route;
      },
      currentRoute: () => window.location.hash,
      loaded: (content, fromOtherWindow) => {
        if (fromOtherWindow) announceTheme(content.prefs["theme"]);
      },
    });
    const started = next.start();
    started.catch((error: unknown) =>
      setHostError(`Error: ${error instanceof Error ? error.message : String(error)}`),
    );
    const preferences = createPreferencesWriter(next.backend, (message) => setHostError(`Error: ${message}`));
    const ticking = setInterval(() => next.tick(), CLOCK_REFRESH_MS);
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
      refresh: () => next.backend.refresh(),
      whenReady: () => waitUntilReady(() => next.store.get().ready),
      flush: () =>
        runFlush({
          blur: () => (document.activeElement as HTMLElement | null)?.blur?.(),
          saveUnsavedWork: () => next.unsavedWork.saveAll(),
          waitForEdits: () => waitForEdits(() => next.backend.idle()),
          writePaneWidths: () => Promise.resolve(),
          vaultIdle: () => next.backend.idle(),
          retryFailedPreferences: () => preferences.retryFailed(),
          clearHostError: () => setHostError(""),
        }),
      saveTheme: async (theme: Theme) => {
        const prefs = next.backend.prefs();
        if (prefs["theme"] === theme) return;
        await next.backend.savePrefs({ ...prefs, theme });
      },
    };
    setRuntime(next);
    register(controller);
    return () => {
      register(null);
      clearInterval(ticking);
      next.close();
    };
  }, [vault, register]);

  const closeSettings = () => {
    setSettingsOpen(false);
    const target = returnFocus.current;
    requestAnimationFrame(() => target?.isConnected && target.focus());
  };

  const [entryCommands, setEntryCommands] = useState<WorkspaceCommands>({});
  const { commands: vaultCommands, railUtilities } = props;
  const keyboardCommands = useMemo((): WorkspaceCommands => {
    const control = (list: typeof vaultCommands, id: string): CommandHandler | undefined => {
      const found = list.find((c) => c.id === id && !c.disabled);
      return found && (() => found.run());
    };
    return {
      ...entryCommands,
      state: { ...entryCommands.state, settingsOpen },
      openSettings: control(railUtilities, "settings"),
      closeSettings: () => {
        setSettingsOpen(false);
        const target = returnFocus.current;
        requestAnimationFrame(() => target?.isConnected && target.focus());
      },
      backUp: control(vaultCommands, "backup"),
      restoreBackup: control(vaultCommands, "import"),
      lock: control(vaultCommands, "lock"),
      switchTheme: control(vaultCommands, "theme"),
      ...(runtime
        ? {
            undo: () => runtime.dispatcher.undo(),
            redo: () => runtime.dispatcher.redo(),
            reportFailure: (message: string) => runtime.toasts.show({ text: message }),
          }
        : {}),
    };
  }, [entryCommands, settingsOpen, vaultCommands, railUtilities, runtime]);

  return (
    <div className="frame">
      <header className="frame-bar">
        <span className="wordmark">
          Orlo <strong>{EDITION.label}</strong>
        </span>
        {props.vaultTools}
      </header>
      {settingsOpen ? (
        props.renderSettings(closeSettings)
      ) : runtime ? (
        <RuntimeProvider runtime={runtime}>
          <WorkspaceMain {...props} onCommands={setEntryCommands} />
        </RuntimeProvider>
      ) : null}
      {runtime ? (
        <KeyboardLayer
          commands={keyboardCommands}
          transactions={() => transactionRows(runtime.store.get().state)}
        />
      ) : null}
      {hostError ? (
        <p role="alert" className="line-error">
          {hostError}
        </p>
      ) : null}
      <footer className="frame-footer">Encrypted on this device</footer>
    </div>
  );
}

/** The vault summary and commands, until the money screens take this place. */
function WorkspaceMain({
  vault,
  railUtilities,
  commands,
  onWindow,
  onCommands,
}: WorkspaceProps & { onCommands: (commands: WorkspaceCommands) => void }) {
  const { state, ready } = useWindowSnapshot();
  const runtime = useRuntime();
  const inbox = useMemo(() => [...state.recs.values()].find((r) => r.slug === "notes-inbox"), [state]);
  const shown = vault.initialNote ? state.recs.get(vault.initialNote) : undefined;
  const [windowError, setWindowError] = useState("");
  const lockTool = railUtilities.find((t) => t.id === "lock");
  const count = state.recs.size;
  // Stable, so the entry frame's command set changes only with what it shows.
  const flushEntry = useCallback(async () => {
    await runtime.unsavedWork.saveAll();
    await runtime.backend.idle();
  }, [runtime]);
  if (!ready) return null;

  return (
    <main className="frame-main" aria-label={EDITION.label}>
      <h1 className="frame-title">{EDITION.label}</h1>
      <p className="frame-summary">
        {count === 1 ? "1 record in this vault." : `${count} records in this vault.`}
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
      <InterimEntry onCommands={onCommands} flush={flushEntry} />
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
  );
}
