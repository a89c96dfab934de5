// The workspace host around the unlocked vault: builds the window's runtime (backend,
// store, dispatcher, toasts, clock), hands the shell its controller, runs the start-up
// sequence and shows the frame (rail, panes, sidebars) once the vault state is in.
import { useCallback, useEffect, useRef, useState } from "react";
import { clock } from "../../dates/clock";
import { CLOCK_REFRESH_MS } from "../../store/registries/window-store";
import type { Theme } from "../../vault/shell/edition";
import type { WorkspaceController } from "../../vault/shell/shell-types";
import type { WorkspaceProps } from "../../vault/shell/workspace-props";
import { createWorkspaceRuntime, type WorkspaceRuntime } from "../state/runtime";
import { RuntimeProvider, useWindowSnapshot } from "../state/runtime-context";
import { parseRoute, recordRoute } from "../routing/money-routes";
import { createHostFlush } from "./host-flush";
import { FOCUS_PREF, HostFrame } from "./HostFrame";
import { SINGLE_PANE, isBlankPaneId, type PaneLayout } from "./pane-rules";
import { createPaneSizesStore, type PaneSizesStore } from "./pane-sizes-store";
import { createPreferencesWriter, type PreferencesWriter } from "./preferences-writer";
import { waitUntilReady } from "./when-ready";
import { messageOf } from "../../store/engine/op-error";
import { failureText } from "../state/failures";
import { landFocus, rememberFocus, type FocusReturn } from "../../ui/focus";
import { LedgerSettings } from "../settings/LedgerSettings";

export const NOTE_UNAVAILABLE = "This note is no longer available";

/** A theme stored by another window reaches this one's shell as a window event. */
function announceTheme(stored: unknown): void {
  if (stored === "light" || stored === "dark") {
    window.dispatchEvent(new CustomEvent("vanta-theme", { detail: stored }));
  }
}

/** An empty route, "#/" and "#/inbox" become "#/notes" without a history entry. */
function replaceStartRoute(): void {
  const route = parseRoute(window.location.hash);
  if (route.kind === "replace") window.location.replace(route.to);
}

interface HostCore {
  runtime: WorkspaceRuntime;
  sizes: PaneSizesStore;
  preferences: PreferencesWriter;
  flush: () => Promise<void>;
}

export function WorkspaceHost(props: WorkspaceProps) {
  const { vault, register } = props;
  const [core, setCore] = useState<HostCore | null>(null);
  const [settingsOpen, setSettingsOpen] = useState(false);
  const [hostError, setHostError] = useState("");
  const returnFocus = useRef<FocusReturn | null>(null);

  const closeSettings = useCallback(() => {
    returnFocus.current?.restore();
    returnFocus.current = null;
    setSettingsOpen(false);
  }, []);
  // Once settings show (after their own first effects), the caret goes to their first control.
  useEffect(() => {
    if (!settingsOpen) return;
    return landFocus(() =>
      document.querySelector<HTMLElement>('[data-region="settings"] button, [data-region="settings"] input'),
    );
  }, [settingsOpen]);

  useEffect(() => {
    replaceStartRoute();
    const runtime = createWorkspaceRuntime({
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
    const preferences = createPreferencesWriter(runtime.backend, (message) =>
      setHostError(`Error: ${message}`),
    );
    const sizes = createPaneSizesStore({
      stored: runtime.backend.prefs()["panes"],
      write: (next) => preferences.set("panes", next),
    });
    const flush = createHostFlush({
      backend: runtime.backend,
      unsavedWork: runtime.unsavedWork,
      sizes,
      preferences,
      clearHostError: () => setHostError(""),
    });
    let closed = false;
    const started = runtime.start();
    started.catch((error: unknown) => {
      if (!closed) setHostError(`Error: ${messageOf(error)}`);
    });
    const ticking = setInterval(() => runtime.tick(), CLOCK_REFRESH_MS);
    const controller: WorkspaceController = {
      showSettings: async () => {
        // Taken before the flush, which blurs the field being edited.
        const back = rememberFocus();
        try {
          await flush();
        } catch (error) {
          runtime.toasts.show({ text: failureText("settings", error) });
          return;
        }
        returnFocus.current = back;
        setSettingsOpen(true);
      },
      closeSettings,
      refresh: () => runtime.backend.refresh(),
      whenReady: () => waitUntilReady(() => runtime.store.get().ready),
      flush,
      saveTheme: async (theme: Theme) => {
        const prefs = runtime.backend.prefs();
        if (prefs["theme"] === theme) return;
        await runtime.backend.savePrefs({ ...prefs, theme });
      },
    };
    setCore({ runtime, sizes, preferences, flush });
    register(controller);
    return () => {
      closed = true;
      register(null);
      clearInterval(ticking);
      sizes.close();
      runtime.close();
    };
  }, [vault, register, closeSettings]);

  if (!core) return null;
  return (
    <RuntimeProvider runtime={core.runtime}>
      <ReadyFrame
        {...props}
        core={core}
        settingsOpen={settingsOpen}
        closeSettings={closeSettings}
        hostError={hostError}
        setHostError={setHostError}
      />
    </RuntimeProvider>
  );
}

interface ReadyFrameProps extends WorkspaceProps {
  core: HostCore;
  settingsOpen: boolean;
  closeSettings: () => void;
  hostError: string;
  setHostError: (text: string) => void;
}

/** Waits for the vault state, settles the window's first route, then draws the frame. */
function ReadyFrame({ core, vault, ...props }: ReadyFrameProps) {
  const { state, ready } = useWindowSnapshot();
  const [first, setFirst] = useState<{ layout: PaneLayout; focus: boolean } | null>(null);
  const { setHostError } = props;

  useEffect(() => {
    if (!ready || first) return;
    const initial = vault.initialNote;
    const storedFocus = core.runtime.backend.prefs()[FOCUS_PREF] === true;
    if (initial && isBlankPaneId(initial)) {
      window.location.hash = "#/notes?library=all";
      setFirst({ layout: { ...SINGLE_PANE, firstBlank: initial }, focus: storedFocus });
      return;
    }
    if (initial) {
      const record = state.recs.get(initial);
      if (!record || record.archived) setHostError(`Error: ${NOTE_UNAVAILABLE}`);
      else window.location.hash = recordRoute(record.slug);
      setFirst({ layout: SINGLE_PANE, focus: true });
      return;
    }
    setFirst({ layout: SINGLE_PANE, focus: storedFocus });
  }, [ready, first, vault.initialNote, state, core, setHostError]);

  if (!first) return null;
  return (
    <HostFrame
      initialLayout={first.layout}
      initialFocusMode={first.focus}
      sizes={core.sizes}
      preferences={core.preferences}
      flush={core.flush}
      settingsOpen={props.settingsOpen}
      openSettings={() => {
        const settings = props.railUtilities.find((tool) => tool.id === "settings");
        void settings?.run();
      }}
      closeSettings={props.closeSettings}
      renderSettings={() => props.renderSettings(props.closeSettings, <LedgerSettings />)}
      railUtilities={props.railUtilities}
      commands={props.commands}
      {...(props.onWindow ? { onWindow: props.onWindow } : {})}
      hostError={props.hostError}
      setHostError={setHostError}
    />
  );
}
