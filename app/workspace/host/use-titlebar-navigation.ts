// Pane 1's Back, in its navigation bar and in the window's title bar: the target follows what
// pane 1 shows (back-target.ts); with settings open, Back closes them. The title bar lies over
// the workspace while the frame is shown and gets the same action and enabled state.
import { useCallback, useEffect, useRef } from "react";
import { bindTitlebarNavigation, layTitlebarOverWorkspace } from "../../bridge";
import { paneOneBackTarget, type PaneOneShows } from "./back-target";

export interface PaneOneBackOptions {
  readonly shows: PaneOneShows;
  readonly settingsOpen: boolean;
  readonly closeSettings: () => void;
  readonly flush: () => Promise<void>;
  /** Pane 1 leaves its blank state for the route Back goes to. */
  readonly leaveBlank: () => void;
  readonly navigate: (target: string) => void;
  readonly onFailure: (error: unknown) => void;
}

export function useTitlebarNavigation(options: PaneOneBackOptions) {
  const { settingsOpen, closeSettings, flush, leaveBlank, navigate, onFailure } = options;
  const backTarget = paneOneBackTarget(options.shows);
  const canBack = settingsOpen || backTarget !== null;
  // The failure's sink and the blank reset read only stable state; they need not renew Back.
  const live = useRef({ leaveBlank, onFailure });
  live.current = { leaveBlank, onFailure };
  const goBack = useCallback(async () => {
    if (settingsOpen) {
      closeSettings();
      return;
    }
    if (!backTarget) return;
    try {
      await flush();
      live.current.leaveBlank();
      navigate(backTarget);
    } catch (error) {
      live.current.onFailure(error);
    }
  }, [settingsOpen, closeSettings, backTarget, flush, navigate]);

  const titlebar = useRef<ReturnType<typeof bindTitlebarNavigation> | null>(null);
  useEffect(() => layTitlebarOverWorkspace(), []);
  useEffect(() => {
    const binding = bindTitlebarNavigation();
    titlebar.current = binding;
    return () => {
      binding.dispose();
      titlebar.current = null;
    };
  }, []);
  useEffect(() => {
    titlebar.current?.update({ canBack, canForward: false, back: () => void goBack(), forward: () => {} });
  }, [canBack, goBack]);

  return { canBack, goBack };
}
