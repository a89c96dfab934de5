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
  ref?: Ref<KeyboardLayerHandle>;
}

function applePlatform(): boolean {
  const nav = typeof navigator === "undefined" ? undefined : navigator;
  return isApplePlatform(nav?.platform || nav?.userAgent || "");
}

interface PaletteState {
  pane: PaneNumber;
  rows: readonly TransactionRow[];
}

export function KeyboardLayer({ commands, transactions, onOverlaysChange, ref }: KeyboardLayerProps) {
  const [palette, setPalette] = useState<PaletteState | null>(null);
  const [help, setHelp] = useState(false);
  const anchor = useRef<HTMLSpanElement>(null);
  const stack = useOverlayStack();
  const apple = useRef(applePlatform()).current;
  // The listener reads the newest props and state through refs, so it is added once.
  const live = useRef({ commands, transactions, palette, help });
  live.current = { commands, transactions, palette, help };
  const paletteRunning = useRef(false);
  const helpAfterPalette = useRef(false);
  const startingExpense = useRef(false);

  // Each overlay is a dialog, which gives the caret back to its opener when it closes; the
  // help opened from the palette opens once the palette has given it back.
  const openPalette = useCallback((pane?: PaneNumber) => {
    const { commands: now, transactions: rows, palette: open } = live.current;
    if (open) return;
    setPalette({ pane: pane ?? now.state?.activePane ?? 1, rows: rows() });
  }, []);
  const closePalette = useCallback(() => {
    if (!live.current.palette) return;
    setPalette(null);
    if (helpAfterPalette.current) {
      helpAfterPalette.current = false;
      setHelp(true);
    }
  }, []);
  const openHelp = useCallback(() => {
    window.dispatchEvent(new Event("vanta-close-format-guide"));
    setHelp(true);
  }, []);
  const closeHelp = useCallback(() => setHelp(false), []);

  useImperativeHandle(ref, () => ({ openPalette, closePalette, openHelp }), [
    openPalette,
    closePalette,
    openHelp,
  ]);

  useEffect(() => {
    onOverlaysChange?.({ palette: palette !== null, help });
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
          help: helpOpen,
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
        overlayOpen: paletteOpen !== null || helpOpen || stack.kinds().some(takesShortcuts),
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
