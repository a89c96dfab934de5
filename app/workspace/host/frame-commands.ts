// The registry's handlers as the window frame runs them, for one pane: the keyboard layer and
// the palette act on the active pane, a pane's menus on their own. The frame hands in what it
// holds (its layout, what each pane shows, its own actions); this decides which commands a
// pane can take and declines the rest.
//
//   const commands = frameCommands(layout.active, parts);
import { recordClass } from "../../money/record-class";
import type { VaultRecord } from "../../store/types";
import type { VaultControl } from "../../vault/settings/vault-controls";
import type { CommandHandler, WorkspaceCommands } from "../palette/workspace-commands";
import type { ViewKey } from "../routing/money-routes";
import type { PaneLayout, PaneNumber } from "./pane-rules";

/** What the frame does itself; the handlers below only choose and forward. */
export interface FrameActions {
  openSettings(): void;
  closeSettings(): void;
  openHelp(): void;
  addExpense(): Promise<void>;
  addIncome(): Promise<void>;
  toggleSplit(): Promise<void> | void;
  toggleFocusMode(): void;
  toggleDetails(pane: PaneNumber): Promise<void>;
  openOverview(): Promise<void>;
  /** Whether the pane's surface was there to take the caret. */
  focusPane(pane: PaneNumber): boolean;
  /** Whether there was a region to move to. */
  moveRegion(direction: 1 | -1): boolean;
  openTransaction(id: string, pane: PaneNumber): Promise<void>;
  openView(view: ViewKey): Promise<void>;
  fillBudgets(fill: "copy" | "average"): Promise<void>;
  threePanes(): Promise<void> | void;
  addPane(): Promise<void> | void;
  closePane(pane: 2 | 3): Promise<void>;
  /** Absent where this frame cannot open windows. */
  openWindow?: (recordId: string) => Promise<void>;
  /** The details sidebar on a tab, for the pane's transaction. */
  revealDetails(tab: "summary" | "history", pane: PaneNumber): Promise<void>;
  /** Whether the pane's receipts block was there to show its files. */
  revealAttachments(pane: PaneNumber): boolean;
  undo(): Promise<void> | void;
  redo(): Promise<void> | void;
  reportFailure(text: string): void;
}

export interface FrameParts {
  readonly layout: PaneLayout;
  readonly focusMode: boolean;
  readonly settingsOpen: boolean;
  /** The details sidebar or the composer is open: "Entry details" then closes it, whatever the pane shows. */
  readonly sidebarOpen: boolean;
  readonly recordOf: (pane: PaneNumber) => VaultRecord | null;
  readonly flush: () => Promise<void>;
  readonly actions: FrameActions;
  /** The host's own commands (back up, restore, lock, theme), by their control ids. */
  readonly controls: readonly VaultControl[];
}

/** The record a pane shows when it is a transaction: an account or a plan has no entry details. */
export function transactionOnly(record: VaultRecord | null): VaultRecord | null {
  return record && recordClass(record) === "transaction" ? record : null;
}

/** The pane's surface: the transaction page's own controls are found in it. */
const surfaceOf = (pane: PaneNumber) => document.querySelector(`[data-region="pane-${pane}-surface"]`);

/** Saves what is typed, then puts the caret in the pane's "Description" field. */
const focusDescription = (pane: PaneNumber, flush: () => Promise<void>) =>
  flush().then(() => {
    const labelled = [...(surfaceOf(pane)?.querySelectorAll("label") ?? [])].find(
      (label) => label.textContent?.trim() === "Description",
    );
    labelled?.control?.focus();
  });

/** Saves what is typed, then asks the pane's transaction page whether to delete it. */
const askDelete = (pane: PaneNumber, flush: () => Promise<void>) =>
  flush().then(() => {
    const button = [...(surfaceOf(pane)?.querySelectorAll("button") ?? [])].find(
      (b) => b.textContent?.trim() === "Delete transaction",
    );
    button?.click();
  });

/** The host commands among the controls, each under its handler's name. */
function hostCommands(controls: readonly VaultControl[]): WorkspaceCommands {
  const named = { backup: "backUp", import: "restoreBackup", lock: "lock", theme: "switchTheme" } as const;
  const out: Partial<Record<(typeof named)[keyof typeof named], CommandHandler>> = {};
  for (const control of controls) {
    const name = named[control.id as keyof typeof named];
    if (name && !out[name]) out[name] = () => Promise.resolve(control.run());
  }
  return out;
}

export function frameCommands(pane: PaneNumber, parts: FrameParts): WorkspaceCommands {
  const { layout, actions, flush } = parts;
  const shown = parts.recordOf(pane);
  const transaction = transactionOnly(shown);
  const openWindow = actions.openWindow;
  return {
    state: {
      splitOpen: layout.second !== null,
      panesFull: layout.third !== null,
      focusMode: parts.focusMode,
      activePane: pane,
      activeRecord: transaction !== null,
      recordShown: shown !== null,
      settingsOpen: parts.settingsOpen,
    },
    openSettings: () => actions.openSettings(),
    closeSettings: () => (parts.settingsOpen ? actions.closeSettings() : false),
    openHelp: () => actions.openHelp(),
    addExpense: () => actions.addExpense(),
    addIncome: () => actions.addIncome(),
    toggleSplit: () => actions.toggleSplit(),
    focusPane: (target) => (actions.focusPane(target) ? undefined : false),
    toggleFocusMode: () => actions.toggleFocusMode(),
    toggleDetails: () => (!parts.sidebarOpen && !transaction ? false : actions.toggleDetails(pane)),
    openOverview: () => actions.openOverview().then(() => void actions.focusPane(1)),
    moveRegion: (direction) => (actions.moveRegion(direction) ? undefined : false),
    renameTransaction: () => (transaction ? focusDescription(pane, flush) : false),
    reportFailure: (text) => actions.reportFailure(text),
    undo: () => actions.undo(),
    redo: () => actions.redo(),
    openTransaction: (id, target) => actions.openTransaction(id, target),
    openView: (view) => actions.openView(view),
    fillBudgets: (fill) => actions.fillBudgets(fill),
    threePanes: () => actions.threePanes(),
    addPane: () => actions.addPane(),
    ...(openWindow && shown ? { openInNewWindow: () => openWindow(shown.id) } : {}),
    ...(pane !== 1 ? { closePane: () => actions.closePane(pane) } : {}),
    addFiles: () => (transaction && actions.revealAttachments(pane) ? undefined : false),
    // Outline and History open the sidebar on their tab, whether or not it is open already.
    openOutline: () => (transaction ? actions.revealDetails("summary", pane) : false),
    openHistory: () => (transaction ? actions.revealDetails("history", pane) : false),
    deleteTransaction: () => (transaction ? askDelete(pane, flush) : false),
    ...hostCommands(parts.controls),
  };
}
