/** Stacking ranks shared by every floating layer; Escape always goes to the highest open one. */
export const OVERLAY_RANKS = {
  banner: 0,
  sheet: 10,
  lifted: 20,
  palette: 30,
  dialog: 40,
  picker: 50,
  menu: 60,
  tooltip: 70,
} as const;

export type OverlayKind = keyof typeof OVERLAY_RANKS;

export interface OverlayEntry {
  readonly id: number;
  readonly kind: OverlayKind;
  readonly rank: number;
  /** Called when Escape reaches this layer; layers without it (a banner) are skipped. */
  close?: () => void;
}

/**
 * The open layers of one page. Kept outside React so the ordering rule is a plain,
 * testable computation: highest rank wins, and among equal ranks the latest opened.
 */
export class OverlayStack {
  private entries: OverlayEntry[] = [];
  private nextId = 1;
  private listeners = new Set<() => void>();

  open(kind: OverlayKind, close?: () => void): OverlayEntry {
    const entry: OverlayEntry = { id: this.nextId++, kind, rank: OVERLAY_RANKS[kind], close };
    this.entries.push(entry);
    this.emit();
    return entry;
  }

  remove(entry: OverlayEntry): void {
    const before = this.entries.length;
    this.entries = this.entries.filter((e) => e.id !== entry.id);
    if (this.entries.length !== before) this.emit();
  }

  /** The layer Escape would close, if any. */
  top(): OverlayEntry | undefined {
    let best: OverlayEntry | undefined;
    for (const e of this.entries) {
      if (!e.close) continue;
      if (!best || e.rank > best.rank || (e.rank === best.rank && e.id > best.id)) best = e;
    }
    return best;
  }

  /** Whether entry is the highest layer of all (used to let only the top dialog trap keys). */
  isTop(entry: OverlayEntry): boolean {
    let best: OverlayEntry | undefined;
    for (const e of this.entries) {
      if (!best || e.rank > best.rank || (e.rank === best.rank && e.id > best.id)) best = e;
    }
    return best?.id === entry.id;
  }

  /** Closes the highest closable layer; returns false when there is none. */
  escape(): boolean {
    const top = this.top();
    if (!top?.close) return false;
    top.close();
    return true;
  }

  /** The kinds of the open layers, in opening order. */
  kinds(): OverlayKind[] {
    return this.entries.map((e) => e.kind);
  }

  size(): number {
    return this.entries.length;
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  private emit(): void {
    for (const l of this.listeners) l();
  }
}
