// An in-memory vault storage with the same compare-and-swap rules as IndexedDB,
// for tests of the layers above. `failNextWrite` stands in for a storage fault.
// Setting `current` directly stands in for a write that left no version entry.
import {
  CONFLICT_MESSAGE,
  DEVICE_CHANGED_MESSAGE,
  newVersion,
  SAVE_FAILED_MESSAGE,
  type DeviceAccess,
  type Expected,
  type JournalHead,
  type StoredJournal,
  type VaultStorage,
} from "./vault-db";

export interface MemoryStorage extends VaultStorage {
  current: string | null;
  /** The version entry; null when absent. */
  version: string | null;
  deviceAccess: DeviceAccess | null;
  legacy: string | null;
  writes: number;
  /** Journal entries by sequence number, and the head. */
  journal: Map<number, string>;
  head: JournalHead | null;
  /** Journal entries written (counted in `writes` too). */
  appends: number;
  /** How many compare-and-swaps had to read the whole stored text. */
  textCompares: number;
  failNextWrite: boolean;
  /** Attachment file entries by reference. */
  files: Map<string, string>;
}

export function memoryStorage(
  initial: Partial<Pick<MemoryStorage, "current" | "deviceAccess" | "legacy">> = {},
): MemoryStorage {
  let current = initial.current ?? null;
  const matches = (expected: Expected): boolean => {
    if (expected === null) return current === null;
    const wanted = typeof expected === "string" ? null : expected.version;
    if (wanted !== null && storage.version !== null) return wanted === storage.version;
    const text = typeof expected === "string" ? expected : expected.text;
    if (text === undefined) return false;
    storage.textCompares += 1;
    return current === text;
  };
  const journalAfter = (after: number): StoredJournal => ({
    head: storage.head,
    entries: [...storage.journal]
      .filter(([seq]) => seq > after)
      .sort((a, b) => a[0] - b[0])
      .map(([seq, text]) => ({ seq, text })),
  });
  const storage: MemoryStorage = {
    get current() {
      return current;
    },
    set current(text) {
      current = text;
      storage.version = null;
      storage.journal.clear();
      storage.head = null;
      storage.files.clear();
    },
    version: null,
    deviceAccess: initial.deviceAccess ?? null,
    legacy: initial.legacy ?? null,
    writes: 0,
    journal: new Map(),
    head: null,
    appends: 0,
    textCompares: 0,
    failNextWrite: false,
    files: new Map(),
    async readSealed() {
      return current;
    },
    async readStored() {
      return current === null
        ? null
        : {
            text: current,
            version: storage.version,
            journal: journalAfter(0),
            files: new Map(storage.files),
          };
    },
    async readVersion() {
      return storage.version;
    },
    async writeSealed(expected, next, legacyCopy = null, deviceAccess, keepFiles = []) {
      await Promise.resolve();
      if (!matches(expected)) throw new Error(CONFLICT_MESSAGE);
      if (storage.failNextWrite) {
        storage.failNextWrite = false;
        throw new Error(SAVE_FAILED_MESSAGE);
      }
      if (legacyCopy !== null && storage.legacy === null) storage.legacy = legacyCopy;
      current = next;
      storage.version = newVersion();
      storage.journal.clear();
      storage.head = null;
      for (const ref of [...storage.files.keys()]) if (!keepFiles.includes(ref)) storage.files.delete(ref);
      if (deviceAccess !== undefined) storage.deviceAccess = deviceAccess;
      storage.writes += 1;
      return storage.version;
    },
    async appendJournal(expected, entry, head, files = []) {
      await Promise.resolve();
      const before = storage.head;
      const follows =
        entry.seq === head.seq &&
        (before === null ? head.seq === 1 : before.base === head.base && before.seq + 1 === head.seq);
      if (storage.version !== expected || !follows) throw new Error(CONFLICT_MESSAGE);
      if (storage.failNextWrite) {
        storage.failNextWrite = false;
        throw new Error(SAVE_FAILED_MESSAGE);
      }
      for (const [ref, text] of files) storage.files.set(ref, text);
      storage.journal.set(entry.seq, entry.text);
      storage.head = { ...head };
      storage.version = newVersion();
      storage.appends += 1;
      storage.writes += 1;
      return storage.version;
    },
    async readFiles(refs) {
      return new Map(refs.flatMap((ref) => (storage.files.has(ref) ? [[ref, storage.files.get(ref)!]] : [])));
    },
    async putFiles(files) {
      await Promise.resolve();
      if (storage.failNextWrite) {
        storage.failNextWrite = false;
        throw new Error(SAVE_FAILED_MESSAGE);
      }
      for (const [ref, text] of files) storage.files.set(ref, text);
    },
    async readJournal(after) {
      return { version: storage.version, ...journalAfter(after) };
    },
    async readDeviceAccess() {
      return storage.deviceAccess;
    },
    async setDeviceAccess(expected, deviceAccess) {
      await Promise.resolve();
      if (!matches(expected)) throw new Error(DEVICE_CHANGED_MESSAGE);
      storage.deviceAccess = deviceAccess;
    },
  };
  return storage;
}
