// The workspace's keyboard: one capture-phase key listener that matches the shortcut
// table and runs the frame's commands, Escape's order, and the two overlays it owns
// (the command palette and the keyboard help).
//
//   <KeyboardLayer ref={keyboard} commands={commands} transactions={() => rows} />
//   keyboard.current?.openPalette();   // the rail's search tool
import { useCallback, useEffect, useImperativeHandle, useMemo, useRef, useState, type Ref } from "react";
import type { TransactionRow } from "../../money/transactions";
import { useOverlayStack } from "../../ui/overlays";
import { CommandPalette } from "./CommandPalette";
import {
  decideShortcut,
  escapeTarget,
  ignoredByWorkspace,
  isEditableTarget,
  takesShortcuts,
} from "./dispatch-rules";
import { combinationFromEvent, isApplePlatform } from "./key-combination";
import { KeyboardHelp } from "./KeyboardHelp";
import { commandById, commandRun, paletteList } from "./commands";
import { shortcutFor } from "./shortcuts";
import type { CommandOutcome, PaneNumber, WorkspaceCommands } from "./workspace-commands";
import { failureText, type FailingAction } from "../state/failures";
import { currentOpener, openLayer } from "../host/focus-return";

/** While the palette or the help is open, the caret is in its dialog. */
const inDialog = (element: Element) => element.closest('[role="dialog"]') !== null;

export interface KeyboardLayerHandle {
  /** Opens the palette for a pane (the active pane unless given). */
  openPalette(pane?: PaneNumber): void;
  closePalette(): void;
  openHelp(): void;
}

export interface KeyboardLayerProps {
  commands: WorkspaceCommands;
  /** The transactions the palette searches, read when it opens. */
  transactions: () => readonly TransactionRow[];
  /** Told whenever the palette or the help opens or closes (a rail button's pressed state). */
  onOverlaysChange?: (open: { palette: boolean; help: boolean }) => void;
  /** Where the focus goes when the element it returns to is gone (say, the rail in focus mode). */
  fallbackFocus?: () => void;
  ref?: Ref<KeyboardLayerHandle>;
}

function applePlatform(): boolean {
  const nav = typeof navigator === "undefined" ? undefined : navigator;
  return isApplePlatform(nav?.platform || nav?.userAgent || "");
}

interface PaletteState {
  pane: PaneNumber;
  rows: readonly TransactionRow[];
  /** Where the focus goes back to when the palette (or the help opened from it) closes. */
  returnTo: HTMLElement | null;
}

export function KeyboardLayer({
  commands,
  transactions,
  onOverlaysChange,
  fallbackFocus,
  ref,
}: KeyboardLayerProps) {
  const [palette, setPalette] = useState<PaletteState | null>(null);
  const [help, setHelp] = useState<{ returnTo: HTMLElement | null } | null>(null);
  const anchor = useRef<HTMLSpanElement>(null);
  const stack = useOverlayStack();
  const apple = useRef(applePlatform()).current;
  // The listener reads the newest props and state through refs, so it is added once.
  const live = useRef({ commands, transactions, palette, help, fallbackFocus });
  live.current = { commands, transactions, palette, help, fallbackFocus };
  const paletteRunning = useRef(false);
  const helpAfterPalette = useRef(false);
  const startingExpense = useRef(false);
  const unmarkLayer = useRef<(() => void) | null>(null);
  /** Marks the palette or the help as the layer a command run from it was opened from. */
  const markLayer = (opener: HTMLElement | null) => {
    unmarkLayer.current?.();
    unmarkLayer.current = openLayer(inDialog, opener);
  };
  const unmark = () => {
    unmarkLayer.current?.();
    unmarkLayer.current = null;
  };

  const openPalette = useCallback((pane?: PaneNumber) => {
    const { commands: now, transactions: rows, palette: open } = live.current;
    if (open) return;
    const returnTo = currentOpener();
    markLayer(returnTo);
    setPalette({ pane: pane ?? now.state?.activePane ?? 1, rows: rows(), returnTo });
  }, []);
  const closePalette = useCallback((focusWanted?: HTMLElement) => {
    const open = live.current.palette;
    if (!open) return;
    setPalette(null);
    unmark();
    if (helpAfterPalette.current) {
      helpAfterPalette.current = false;
      markLayer(open.returnTo);
      setHelp({ returnTo: open.returnTo });
    } else if (focusWanted) giveFocus(focusWanted, open.returnTo, live.current.fallbackFocus);
    else restoreFocus(open.returnTo, live.current.fallbackFocus);
  }, []);
  const openHelp = useCallback(() => {
    window.dispatchEvent(new Event("vanta-close-format-guide"));
    if (live.current.help) return;
    const returnTo = currentOpener();
    markLayer(returnTo);
    setHelp({ returnTo });
  }, []);
  const closeHelp = useCallback(() => {
    const open = live.current.help;
    setHelp(null);
    unmark();
    if (open) restoreFocus(open.returnTo, live.current.fallbackFocus);
  }, []);

  useImperativeHandle(ref, () => ({ openPalette, closePalette, openHelp }), [
    openPalette,
    closePalette,
    openHelp,
  ]);

  useEffect(() => {
    onOverlaysChange?.({ palette: palette !== null, help: help !== null });
  }, [palette, help, onOverlaysChange]);

  useEffect(() => {
    /** Runs a handler; false when it declined. A failure it left unreported becomes a toast. */
    const run = (handler: () => CommandOutcome, action: FailingAction): boolean => {
      const report = (failure: unknown) =>
        live.current.commands.reportFailure?.(failureText(action, failure));
      let outcome: CommandOutcome;
      try {
        outcome = handler();
      } catch (failure) {
        report(failure);
        return true;
      }
      if (outcome === false) return false;
      if (outcome instanceof Promise) outcome.catch(report);
      return true;
    };

    const onKeyDown = (event: KeyboardEvent) => {
      const target = (event.composedPath?.()[0] ?? event.target) as Element | null;
      const area = anchor.current?.parentElement;
      const facts = {
        workspaceInert: !area || area.closest("[inert]") !== null || area.closest("[hidden]") !== null,
        defaultPrevented: event.defaultPrevented,
        isComposing: event.isComposing,
        key: event.key,
        altGraph: event.getModifierState?.("AltGraph") ?? false,
        coveringPrompt: document.querySelector("[data-password-prompt]") !== null,
      };
      if (ignoredByWorkspace(facts)) return;
      const { commands: now, palette: paletteOpen, help: helpOpen } = live.current;

      if (event.key === "Escape" && !event.ctrlKey && !event.metaKey && !event.altKey) {
        const closes = escapeTarget({
          palette: paletteOpen !== null,
          help: helpOpen !== null,
          overlay: stack.top() !== undefined,
          settings: (now.state?.settingsOpen ?? false) && now.closeSettings !== undefined,
        });
        if (closes === null) return;
        event.preventDefault();
        event.stopPropagation();
        // A running palette result keeps the palette open until it is done.
        if (closes === "palette") {
          if (!paletteRunning.current) closePalette();
        } else if (closes === "help") closeHelp();
        else if (closes === "overlay") stack.escape();
        else if (now.closeSettings) run(now.closeSettings, "key");
        return;
      }

      const shortcut = shortcutFor(combinationFromEvent(event, apple));
      if (!shortcut) return;
      const element = target instanceof Element ? target : null;
      const editable = isEditableTarget(
        element
          ? {
              tagName: element.tagName,
              type: element instanceof HTMLInputElement ? element.type : undefined,
              isContentEditable: element instanceof HTMLElement && element.isContentEditable,
            }
          : null,
      );
      const decision = decideShortcut(shortcut.id, {
        editableTarget: editable,
        inPane: element?.closest("[data-tab-pane]") != null,
        inEditor: element?.closest("[data-note-editor]") != null,
        paletteOpen: paletteOpen !== null,
        overlayOpen: paletteOpen !== null || helpOpen !== null || stack.kinds().some(takesShortcuts),
      });
      if (decision === "ignore") return;

      let taken = true;
      if (decision === "run") {
        if (shortcut.id === "search") {
          if (paletteOpen) closePalette();
          else openPalette();
        } else if (shortcut.id === "help") openHelp();
        else if (shortcut.id === "new-note") {
          const start = now.addExpense;
          if (!start) taken = false;
          else if (!startingExpense.current) {
            startingExpense.current = true;
            taken = run(async () => {
              try {
                await start();
              } finally {
                startingExpense.current = false;
              }
            }, shortcut.command.failure);
          }
        } else {
          const handler = commandRun(shortcut.command, now);
          taken = handler ? run(handler, shortcut.command.failure) : false;
        }
      }
      if (!taken) return;
      event.preventDefault();
      event.stopPropagation();
    };
    document.addEventListener("keydown", onKeyDown, true);
    return () => document.removeEventListener("keydown", onKeyDown, true);
  }, [apple, stack, openPalette, closePalette, openHelp, closeHelp]);

  const listed = useMemo(() => paletteList(commands), [commands]);
  const runCommand = async (id: string) => {
    if (id === "keyboard-help") {
      helpAfterPalette.current = true;
      return;
    }
    const handler = commandRun(commandById(id), commands);
    if (!handler) return;
    await handler();
  };

  return (
    <>
      <span ref={anchor} hidden />
      {palette ? (
        <CommandPalette
          rows={palette.rows}
          commands={listed}
          onOpen={async (id) => {
            await commands.openTransaction?.(id, palette.pane);
          }}
          onCommand={runCommand}
          onRunning={(running) => (paletteRunning.current = running)}
          onClose={closePalette}
        />
      ) : null}
      {help ? <KeyboardHelp apple={apple} onClose={closeHelp} /> : null}
    </>
  );
}

/**
 * The dialog gives the focus back to the light-DOM element it saw; this reaches inside a
 * shadow root, or refocuses when that element was gone (then the fallback takes it). Focus a
 * command moved elsewhere (the composer's first field, say) stays where the command put it.
 */
/** After the palette closed (and its dialog gave the focus back), where a command sent it. */
function giveFocus(wanted: HTMLElement, returnTo: HTMLElement | null, fallback?: () => void): void {
  requestAnimationFrame(() => {
    if (wanted.isConnected) wanted.focus();
    else restoreFocus(returnTo, fallback);
  });
}

function restoreFocus(target: HTMLElement | null, fallback?: () => void): void {
  requestAnimationFrame(() => {
    const now = document.activeElement;
    const lost = now === null || now === document.body;
    if (!target?.isConnected) {
      if (lost) fallback?.();
      return;
    }
    const root = target.getRootNode();
    const atHost = root instanceof ShadowRoot && now === root.host;
    if (lost || atHost) target.focus();
  });
}
