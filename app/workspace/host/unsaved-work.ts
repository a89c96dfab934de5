// The window's unsaved-work list: every screen holding input the person has not saved
// registers one entry. Leaving anything runs the entries' saves in order, and an entry
// whose screen closed while still dirty stays, for the "Unsaved work" panel.
//
//   const handle = unsavedWork.register({ title: "New money transaction", dirty, save, discard });
//   handle.changed();   // after the screen's dirty state may have changed
//   handle.detach();    // the screen is closing: dropped when clean, kept when dirty
//   await unsavedWork.saveAll();   // the flush's pre-leave hooks; the first failure stops it
import { messageOf } from "../../store/engine/op-error";

export interface UnsavedWorkDef {
  title: string;
  dirty: () => boolean;
  save: () => Promise<void>;
  discard: () => void;
  /** Downloads a decrypted recovery copy; only some screens have one. */
  download?: () => void;
}

export interface UnsavedEntry {
  readonly id: number;
  readonly title: string;
  readonly detached: boolean;
  readonly dirty: boolean;
  /** The last save failure's message, kept for the panel. */
  readonly error: string | null;
  readonly hasDownload: boolean;
}

export interface UnsavedWorkHandle {
  changed(): void;
  detach(): void;
  discard(): void;
}

export interface UnsavedWork {
  register(def: UnsavedWorkDef): UnsavedWorkHandle;
  /** Every entry, in registration order. */
  list(): readonly UnsavedEntry[];
  /** Detached entries that are still dirty (what the "Unsaved work" panel offers). */
  recovered(): readonly UnsavedEntry[];
  /** Runs every entry's save in order; rejects with the first failure and stops there. */
  saveAll(): Promise<void>;
  /** Saves one entry (the panel's "Save recovered work"). */
  save(id: number): Promise<void>;
  discard(id: number): void;
  download(id: number): void;
  subscribe(listener: () => void): () => void;
}

interface Slot {
  id: number;
  def: UnsavedWorkDef;
  detached: boolean;
  error: string | null;
}

export function createUnsavedWork(): UnsavedWork {
  let slots: Slot[] = [];
  let snapshot: readonly UnsavedEntry[] = [];
  let recoveredSnapshot: readonly UnsavedEntry[] = [];
  let nextId = 1;
  const listeners = new Set<() => void>();

  const isDirty = (slot: Slot) => {
    try {
      return slot.def.dirty();
    } catch {
      return true;
    }
  };
  const refresh = () => {
    // A detached entry that became clean (saved or discarded) leaves the list.
    slots = slots.filter((s) => !s.detached || isDirty(s));
    snapshot = slots.map((s) => ({
      id: s.id,
      title: s.def.title,
      detached: s.detached,
      dirty: isDirty(s),
      error: s.error,
      hasDownload: s.def.download !== undefined,
    }));
    recoveredSnapshot = snapshot.filter((e) => e.detached && e.dirty);
    for (const l of [...listeners]) l();
  };
  const find = (id: number) => slots.find((s) => s.id === id);
  const saveSlot = async (slot: Slot) => {
    try {
      await slot.def.save();
      slot.error = null;
    } catch (error) {
      slot.error = messageOf(error);
      throw error;
    } finally {
      refresh();
    }
  };

  return {
    register(def) {
      const slot: Slot = { id: nextId++, def, detached: false, error: null };
      slots = [...slots, slot];
      refresh();
      return {
        changed: () => {
          if (find(slot.id)) refresh();
        },
        detach: () => {
          slot.detached = true;
          refresh();
        },
        discard: () => {
          def.discard();
          slot.error = null;
          if (slot.detached) slots = slots.filter((s) => s.id !== slot.id);
          refresh();
        },
      };
    },
    list: () => snapshot,
    recovered: () => recoveredSnapshot,
    async saveAll() {
      for (const slot of [...slots]) {
        if (find(slot.id)) await saveSlot(slot);
      }
    },
    async save(id) {
      const slot = find(id);
      if (slot) await saveSlot(slot);
    },
    discard(id) {
      const slot = find(id);
      if (!slot) return;
      slot.def.discard();
      slot.error = null;
      slots = slots.filter((s) => s.id !== id);
      refresh();
    },
    download(id) {
      find(id)?.def.download?.();
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}
