// Pane widths: the remembered sizes stored in the `panes` preference, the second pane's
// width formula, the window width classes and the splitter's keys.

export interface RememberedSize {
  readonly size: number;
  readonly collapsed?: boolean;
}

export type PaneSizes = Readonly<Record<string, RememberedSize>>;

export const SHEET_DEFAULT = 480;
export const SHEET_MIN = 380;
export const SHEET_MAX = 720;
export const TREE_DEFAULT = 280;
/** Room kept for pane 1 (and pane 3, when open) beside the second pane; also their CSS minimum. */
export const FIRST_PANE_ROOM = 320;
export const SECOND_PANE_FLOOR = 300;
/** The composer's or details sidebar's width by window class (as drawn by workspace.css). */
const SIDEBAR_WIDTH: Readonly<Record<WidthClass, number>> = { wide: 380, narrow: 340, phone: 0 };

export const PANE_WIDTHS_WRITE_DELAY_MS = 300;

export type WidthClass = "phone" | "narrow" | "wide";

export function widthClass(windowWidth: number): WidthClass {
  if (windowWidth < 761) return "phone";
  if (windowWidth <= 999) return "narrow";
  return "wide";
}

/** Reads the stored `panes` preference, keeping only well-formed entries. */
export function readPaneSizes(stored: unknown): PaneSizes {
  if (typeof stored !== "object" || stored === null || Array.isArray(stored)) return {};
  const sizes: Record<string, RememberedSize> = {};
  for (const [name, entry] of Object.entries(stored as Record<string, unknown>)) {
    if (typeof entry !== "object" || entry === null) continue;
    const { size, collapsed } = entry as { size?: unknown; collapsed?: unknown };
    if (typeof size !== "number" || !Number.isFinite(size) || size <= 0) continue;
    sizes[name] = collapsed === true ? { size, collapsed: true } : { size };
  }
  return sizes;
}

export function clampSheet(width: number): number {
  return Math.min(SHEET_MAX, Math.max(SHEET_MIN, Math.round(width)));
}

export function rememberedSheet(sizes: PaneSizes): number {
  const stored = sizes["sheet"]?.size;
  return stored === undefined ? SHEET_DEFAULT : clampSheet(stored);
}

/** The width the composer or the details sidebar takes beside the panes (none on a phone: it floats). */
export function sidebarWidth(windowWidth: number): number {
  return SIDEBAR_WIDTH[widthClass(windowWidth)];
}

/**
 * The second pane's width: the remembered one, but leaving pane 1 (and pane 3) their room
 * beside the navigation and an open composer or details sidebar.
 */
export function secondPaneWidth(input: {
  sizes: PaneSizes;
  windowWidth: number;
  focusMode: boolean;
  /** Width of the open composer or details sidebar; 0 when neither is open. */
  sidebar?: number;
  thirdPane?: boolean;
}): number {
  const navigation = input.focusMode ? 0 : (input.sizes["tree"]?.size ?? TREE_DEFAULT);
  const others = FIRST_PANE_ROOM * (input.thirdPane ? 2 : 1);
  const room = Math.max(SECOND_PANE_FLOOR, input.windowWidth - navigation - (input.sidebar ?? 0) - others);
  return Math.min(rememberedSheet(input.sizes), room);
}

export function withSheet(sizes: PaneSizes, width: number): PaneSizes {
  return { ...sizes, sheet: { size: clampSheet(width) } };
}

export function sameSizes(a: PaneSizes, b: PaneSizes): boolean {
  const keys = new Set([...Object.keys(a), ...Object.keys(b)]);
  for (const key of keys) {
    if (a[key]?.size !== b[key]?.size || Boolean(a[key]?.collapsed) !== Boolean(b[key]?.collapsed))
      return false;
  }
  return true;
}

export interface SplitterKey {
  key: string;
  shiftKey: boolean;
  altKey: boolean;
  ctrlKey: boolean;
  metaKey: boolean;
}

/**
 * The splitter's key rule: "swallow" for a handled key with Alt, Ctrl or Meta held, the new
 * width for a handled key, null for a key the splitter leaves alone. The splitter sits on the
 * second pane's leading edge, so Left grows it.
 */
export function splitterKeyWidth(event: SplitterKey, width: number): number | "swallow" | null {
  const step = event.shiftKey ? 64 : 16;
  const next: Record<string, number> = {
    ArrowLeft: width + step,
    ArrowRight: width - step,
    Home: SHEET_MIN,
    End: SHEET_MAX,
    Enter: SHEET_DEFAULT,
  };
  if (!(event.key in next)) return null;
  if (event.altKey || event.ctrlKey || event.metaKey) return "swallow";
  return clampSheet(next[event.key] ?? width);
}

/** A drag moves the leading edge: moving left by d pixels widens the pane by d. */
export function dragWidth(startWidth: number, startX: number, pointerX: number): number {
  return startWidth + (startX - pointerX);
}
