// When the keyboard dispatcher takes a key press, as plain rules over the event's facts.
import type { ShortcutId } from "./shortcuts";

export interface TargetFacts {
  tagName: string;
  /** The `type` of an input element. */
  type?: string;
  isContentEditable: boolean;
}

const NOT_TEXT_INPUTS = new Set([
  "checkbox",
  "radio",
  "button",
  "submit",
  "reset",
  "range",
  "color",
  "file",
  "image",
]);

/** Text inputs, text areas, selects and editable content; toggles, buttons, ranges and colours are not. */
export function isEditableTarget(target: TargetFacts | null): boolean {
  if (!target) return false;
  if (target.isContentEditable) return true;
  const tag = target.tagName.toUpperCase();
  if (tag === "TEXTAREA" || tag === "SELECT") return true;
  if (tag === "INPUT") return !NOT_TEXT_INPUTS.has((target.type ?? "text").toLowerCase());
  return false;
}

export interface KeyContext {
  editableTarget: boolean;
  /** The target is inside a pane, and inside the transaction editor. */
  inPane: boolean;
  inEditor: boolean;
  paletteOpen: boolean;
  /** Palette, help, menu, picker, confirm dialog, date picker or sheet. */
  overlayOpen: boolean;
}

export type KeyDecision = "run" | "swallow" | "ignore";

/** Whether a matched shortcut runs its command, is swallowed by an open overlay, or is left alone. */
export function decideShortcut(id: ShortcutId, context: KeyContext): KeyDecision {
  if ((id === "undo" || id === "redo") && context.editableTarget) return "ignore";
  if (id === "rename" && !(context.inPane && (!context.editableTarget || context.inEditor))) return "ignore";
  if (id === "search" && context.paletteOpen) return "run";
  if (context.overlayOpen) return "swallow";
  return "run";
}

export type EscapeTarget = "palette" | "help" | "overlay" | "settings" | null;

/** Escape closes the palette, else the help, else the topmost overlay, else the settings. */
export function escapeTarget(open: {
  palette: boolean;
  help: boolean;
  overlay: boolean;
  settings: boolean;
}): EscapeTarget {
  if (open.palette) return "palette";
  if (open.help) return "help";
  if (open.overlay) return "overlay";
  if (open.settings) return "settings";
  return null;
}

export interface EventFacts {
  /** The workspace area is inert or hidden (the vault screen covers it). */
  workspaceInert: boolean;
  defaultPrevented: boolean;
  isComposing: boolean;
  key: string;
  altGraph: boolean;
  /** A prompt of the vault screen (a new passphrase, say) covers the workspace. */
  coveringPrompt: boolean;
}

/** Key presses the workspace never looks at: they belong to the page behind or to text input. */
export function ignoredByWorkspace(facts: EventFacts): boolean {
  return (
    facts.workspaceInert ||
    facts.defaultPrevented ||
    facts.isComposing ||
    facts.key === "Process" ||
    facts.key === "Dead" ||
    facts.altGraph ||
    facts.coveringPrompt
  );
}

/** Open layers that take the workspace's shortcuts; banners and tooltips do not. */
export function takesShortcuts(kind: string): boolean {
  return kind !== "banner" && kind !== "tooltip" && kind !== "lifted";
}
