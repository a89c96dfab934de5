// The IndexedDB edge: one database per edition, one object store, three keys.
// Every function is exactly one transaction; nothing spans two.

export const STORE_NAME = "vault";
export const CURRENT_KEY = "current";
export const DEVICE_ACCESS_KEY = "device-access";
export const LEGACY_KEY = "before-den-extraction";
/**
 * A random token replaced in the same transaction as every write of "current": the
 * compare-and-swap compares this small entry instead of reading the whole text back.
 */
export const VERSION_KEY = "current-version";
/** The journal's head: which base its entries follow, the last sequence number, their size. */
export const HEAD_KEY = "journal-head";
/** Journal entries are stored under this prefix and their sequence number in ten digits. */
export const JOURNAL_PREFIX = "journal:";

/** Attachment files are stored under this prefix and their reference. */
export const FILE_PREFIX = "file:";

export function fileKey(ref: string): string {
  return `${FILE_PREFIX}${ref}`;
}

function fileRange(): IDBKeyRange {
  return IDBKeyRange.bound(FILE_PREFIX, `${FILE_PREFIX}\uffff`);
}

export function journalKey(seq: number): string {
  return `${JOURNAL_PREFIX}${String(seq).padStart(10, "0")}`;
}

function journalRange(after = 0): IDBKeyRange {
  return IDBKeyRange.bound(journalKey(after + 1), `${JOURNAL_PREFIX}\uffff`);
}

/** The head record: written in the same transaction as every journal entry. */
export interface JournalHead {
  /** The base's identity: its envelope's `iv` text. */
  base: string;
  /** The last entry's sequence number (entries run from 1 without gaps). */
  seq: number;
  /** The entries' stored texts together, in characters. */
  size: number;
}

/** Journal entries as stored: the key's sequence number and the stored text. */
export interface StoredEntry {
  seq: number;
  text: string;
}

export interface StoredJournal {
  head: JournalHead | null;
  entries: StoredEntry[];
}

export const CONFLICT_MESSAGE = "Another window changed this vault. Lock and unlock to reload it.";
export const SAVE_FAILED_MESSAGE = "Save failed. Check free space and export a backup.";
export const DEVICE_CHANGED_MESSAGE = "The vault changed. Reopen it and try again.";

/** The key that opens an unprotected vault on this device, stored by structured clone (still non-extractable). */
export interface DeviceAccess {
  key: CryptoKey;
  salt: string;
}

/** The stored vault as one transaction read it; `version` is null for a vault written before the entry existed. */
export interface StoredVault {
  text: string;
  version: string | null;
  /** The journal over the base; absent or empty when the base holds everything. */
  journal?: StoredJournal;
  /** The attachment file entries: reference → stored text. */
  files?: Map<string, string>;
}

/** What a window reads to catch up: the version entry, the head and the entries after a sequence number. */
export interface JournalSince extends StoredJournal {
  version: string | null;
}

/** What a window knows of the stored vault: its version entry, and its text where needed. */
export interface KnownVault {
  version: string | null;
  /** Needed only while the version is null (a vault stored before the entry existed). */
  text?: string | null;
}

/**
 * What a compare-and-swap expects to find: nothing (null), a known vault, or a text
 * alone. The version entry is compared when both sides have one; otherwise the text is
 * read and compared, which happens once for a vault stored before versions were kept.
 */
export type Expected = KnownVault | string | null;

/** The storage the vault store works on; IndexedDB in the page, a map in tests. */
export interface VaultStorage {
  readSealed(): Promise<string | null>;
  /** The text and its version entry, in one transaction. */
  readStored(): Promise<StoredVault | null>;
  /** Only the version entry: null when there is none. */
  readVersion(): Promise<string | null>;
  /**
   * Compare-and-swap: writes `next` (and a new version entry, which it resolves with)
   * only when "current" is still `expected`.
   * `deviceAccess`: undefined leaves it, null deletes it, an object replaces it.
   */
  writeSealed(
    expected: Expected,
    next: string,
    legacyCopy?: string | null,
    deviceAccess?: DeviceAccess | null,
    keepFiles?: readonly string[],
  ): Promise<string>;
  readDeviceAccess(): Promise<DeviceAccess | null>;
  setDeviceAccess(expected: Expected, deviceAccess: DeviceAccess | null): Promise<void>;
  /**
   * Compare-and-swap of one journal entry: puts the entry and the head (and a new version
   * entry, which it resolves with) only when the version is still `expected` and the
   * stored head is the one before (none before the first entry). Journaling needs a
   * version entry, so `expected` always names one. `files` (reference, stored text) go
   * in the same transaction.
   */
  appendJournal(
    expected: string,
    entry: StoredEntry,
    head: JournalHead,
    files?: readonly (readonly [string, string])[],
  ): Promise<string>;
  /** The file entries of these references that exist, in one transaction. */
  readFiles(refs: readonly string[]): Promise<Map<string, string>>;
  /**
   * Puts file entries ahead of the base write that names them, in their own transaction:
   * until that write succeeds they are orphans, which the next base write removes.
   */
  putFiles(files: readonly (readonly [string, string])[]): Promise<void>;
  /** The version entry, the head and the entries after `seq`, in one transaction. */
  readJournal(after: number): Promise<JournalSince>;
  /**
   * Seals a content text and writes it with compare-and-swap, where that can run away
   * from the page's thread; the vault store seals in the page when this is missing.
   */
  sealAndWrite?(request: SealRequest): Promise<SealResult>;
  /** Readies `sealAndWrite` for an opened content in idle time; returns its stop. */
  primeSeal?(content: unknown): () => void;
}

/** A checked content to seal under a held key and write over what the window last knew. */
export interface SealRequest {
  content: unknown;
  key: CryptoKey;
  salt: string;
  app: string;
  expected: Expected;
  legacyCopy: string | null;
  /** The file entries the new base names; every other one is deleted with the write. */
  keepFiles?: readonly string[];
}

export interface SealResult {
  /** The sealed text, where it was made in the page; null when only the storage holds it. */
  sealed: string | null;
  version: string;
  /** The new base's identity (its `iv`), where known. */
  base?: string | null;
  /** The UTF-8 length of the sealed content text, where known. */
  bytes?: number | null;
}

/** A fresh version token: 16 random bytes as hex. */
export function newVersion(): string {
  const bytes = globalThis.crypto.getRandomValues(new Uint8Array(16));
  return Array.from(bytes, (b) => b.toString(16).padStart(2, "0")).join("");
}

/** The text to compare with, or undefined when the caller knows none (nothing can match). */
function expectedText(expected: Expected): string | null | undefined {
  return expected === null ? null : typeof expected === "string" ? expected : (expected.text ?? undefined);
}

function expectedVersion(expected: Expected): string | null {
  return expected === null || typeof expected === "string" ? null : expected.version;
}

/**
 * Inside a read-write transaction: calls `done` with whether "current" is still what
 * the caller expects. Reads the whole text only when no version entry can decide.
 */
function compareCurrent(store: IDBObjectStore, expected: Expected, done: (same: boolean) => void): void {
  const wanted = expectedVersion(expected);
  const byText = () => {
    if (expected === null) {
      const count = store.count(CURRENT_KEY);
      count.onsuccess = () => done(count.result === 0);
      return;
    }
    const text = expectedText(expected);
    if (text === undefined) return done(false);
    const read = store.get(CURRENT_KEY);
    read.onsuccess = () => done((read.result ?? null) === text);
  };
  if (wanted === null) return byText();
  const version = store.get(VERSION_KEY);
  version.onsuccess = () => {
    if (typeof version.result === "string") done(version.result === wanted);
    else byText();
  };
}

export function vaultDbName(kind: string): string {
  return `vanta-${kind}-v1`;
}

export function openVaultDb(kind: string, factory: IDBFactory = globalThis.indexedDB): Promise<IDBDatabase> {
  return new Promise((resolve, reject) => {
    let request: IDBOpenDBRequest;
    try {
      request = factory.open(vaultDbName(kind), 1);
    } catch {
      reject(new Error("Cannot open local storage"));
      return;
    }
    request.onupgradeneeded = () => {
      const db = request.result;
      if (!db.objectStoreNames.contains(STORE_NAME)) db.createObjectStore(STORE_NAME);
    };
    request.onsuccess = () => {
      const db = request.result;
      // A later version elsewhere must not wait on this window forever.
      db.onversionchange = () => db.close();
      resolve(db);
    };
    request.onerror = () => reject(new Error("Cannot open local storage"));
    request.onblocked = () => reject(new Error("Close other app windows and try again"));
  });
}

function transaction(
  db: IDBDatabase,
  mode: IDBTransactionMode,
  options?: IDBTransactionOptions,
): IDBTransaction | null {
  try {
    return db.transaction(STORE_NAME, mode, options);
  } catch {
    return null;
  }
}

function isDeviceAccess(value: unknown): value is DeviceAccess {
  return (
    typeof value === "object" &&
    value !== null &&
    typeof (value as DeviceAccess).salt === "string" &&
    typeof (value as DeviceAccess).key === "object" &&
    (value as DeviceAccess).key !== null
  );
}

export function readSealed(db: IDBDatabase): Promise<string | null> {
  const failed = "Cannot read local storage";
  return new Promise((resolve, reject) => {
    const tx = transaction(db, "readonly");
    if (!tx) return reject(new Error(failed));
    let value: unknown;
    const request = tx.objectStore(STORE_NAME).get(CURRENT_KEY);
    request.onsuccess = () => {
      value = request.result;
    };
    tx.oncomplete = () => {
      if (value === undefined || value === null) resolve(null);
      else if (typeof value === "string") resolve(value);
      else reject(new Error(failed));
    };
    tx.onabort = () => reject(new Error(failed));
  });
}

export function readStored(db: IDBDatabase): Promise<StoredVault | null> {
  const failed = "Cannot read local storage";
  return new Promise((resolve, reject) => {
    const tx = transaction(db, "readonly");
    if (!tx) return reject(new Error(failed));
    const store = tx.objectStore(STORE_NAME);
    const text = store.get(CURRENT_KEY);
    const version = store.get(VERSION_KEY);
    const journal = readJournalIn(store, 0);
    const fileKeys = store.getAllKeys(fileRange());
    const fileTexts = store.getAll(fileRange());
    tx.oncomplete = () => {
      const value: unknown = text.result;
      const stamp: unknown = version.result;
      const files = new Map<string, string>();
      fileKeys.result.forEach((key, k) => {
        const stored: unknown = fileTexts.result[k];
        if (typeof key === "string" && typeof stored === "string")
          files.set(key.slice(FILE_PREFIX.length), stored);
      });
      if (value === undefined || value === null) resolve(null);
      else if (typeof value === "string")
        resolve({
          text: value,
          version: typeof stamp === "string" ? stamp : null,
          journal: journal(),
          files,
        });
      else reject(new Error(failed));
    };
    tx.onabort = () => reject(new Error(failed));
  });
}

/** Requests the head and the entries after `after`; the result is read once the transaction completes. */
function readJournalIn(store: IDBObjectStore, after: number): () => StoredJournal {
  const head = store.get(HEAD_KEY);
  const keys = store.getAllKeys(journalRange(after));
  const values = store.getAll(journalRange(after));
  return () => ({
    head: isHead(head.result) ? head.result : null,
    entries: keys.result.map((key, k) => ({
      seq: typeof key === "string" ? Number(key.slice(JOURNAL_PREFIX.length)) : Number.NaN,
      text: typeof values.result[k] === "string" ? (values.result[k] as string) : "",
    })),
  });
}

export function isHead(value: unknown): value is JournalHead {
  const head = value as JournalHead;
  return (
    typeof value === "object" &&
    value !== null &&
    typeof head.base === "string" &&
    Number.isSafeInteger(head.seq) &&
    head.seq >= 0 &&
    Number.isSafeInteger(head.size)
  );
}

export function readJournal(db: IDBDatabase, after: number): Promise<JournalSince> {
  const failed = "Cannot read local storage";
  return new Promise((resolve, reject) => {
    const tx = transaction(db, "readonly");
    if (!tx) return reject(new Error(failed));
    const store = tx.objectStore(STORE_NAME);
    const version = store.get(VERSION_KEY);
    const journal = readJournalIn(store, after);
    tx.oncomplete = () =>
      resolve({ version: typeof version.result === "string" ? version.result : null, ...journal() });
    tx.onabort = () => reject(new Error(failed));
  });
}

export function readFiles(db: IDBDatabase, refs: readonly string[]): Promise<Map<string, string>> {
  const failed = "Cannot read local storage";
  return new Promise((resolve, reject) => {
    const tx = transaction(db, "readonly");
    if (!tx) return reject(new Error(failed));
    const store = tx.objectStore(STORE_NAME);
    const reads = refs.map((ref) => [ref, store.get(fileKey(ref))] as const);
    tx.oncomplete = () => {
      const out = new Map<string, string>();
      for (const [ref, read] of reads) if (typeof read.result === "string") out.set(ref, read.result);
      resolve(out);
    };
    tx.onabort = () => reject(new Error(failed));
  });
}

export function putFiles(db: IDBDatabase, files: readonly (readonly [string, string])[]): Promise<void> {
  return new Promise((resolve, reject) => {
    if (files.length === 0) return resolve();
    const tx = transaction(db, "readwrite", { durability: "strict" });
    if (!tx) return reject(new Error(SAVE_FAILED_MESSAGE));
    try {
      const store = tx.objectStore(STORE_NAME);
      for (const [ref, text] of files) store.put(text, fileKey(ref));
    } catch {
      tx.abort();
    }
    tx.oncomplete = () => resolve();
    tx.onabort = () => reject(new Error(SAVE_FAILED_MESSAGE));
  });
}

export function appendJournal(
  db: IDBDatabase,
  expected: string,
  entry: StoredEntry,
  head: JournalHead,
  files: readonly (readonly [string, string])[] = [],
): Promise<string> {
  return new Promise((resolve, reject) => {
    // Strict: the commit is reported done only once the entry is on disk.
    const tx = transaction(db, "readwrite", { durability: "strict" });
    if (!tx) return reject(new Error(SAVE_FAILED_MESSAGE));
    let conflict = false;
    const version = newVersion();
    const store = tx.objectStore(STORE_NAME);
    const stamp = store.get(VERSION_KEY);
    const stored = store.get(HEAD_KEY);
    stored.onsuccess = () => {
      try {
        const before = isHead(stored.result) ? stored.result : null;
        const follows =
          entry.seq === head.seq &&
          (before === null ? head.seq === 1 : before.base === head.base && before.seq + 1 === head.seq);
        if (stamp.result !== expected || !follows) {
          conflict = true;
          tx.abort();
          return;
        }
        for (const [ref, text] of files) store.put(text, fileKey(ref));
        store.put(entry.text, journalKey(entry.seq));
        store.put(head, HEAD_KEY);
        store.put(version, VERSION_KEY);
      } catch {
        tx.abort();
      }
    };
    tx.oncomplete = () => resolve(version);
    tx.onabort = () => reject(new Error(conflict ? CONFLICT_MESSAGE : SAVE_FAILED_MESSAGE));
  });
}

export function readVersion(db: IDBDatabase): Promise<string | null> {
  const failed = "Cannot read local storage";
  return new Promise((resolve, reject) => {
    const tx = transaction(db, "readonly");
    if (!tx) return reject(new Error(failed));
    const request = tx.objectStore(STORE_NAME).get(VERSION_KEY);
    tx.oncomplete = () => resolve(typeof request.result === "string" ? request.result : null);
    tx.onabort = () => reject(new Error(failed));
  });
}

export function writeSealed(
  db: IDBDatabase,
  expected: Expected,
  next: string,
  legacyCopy: string | null = null,
  deviceAccess?: DeviceAccess | null,
  keepFiles: readonly string[] = [],
): Promise<string> {
  return new Promise((resolve, reject) => {
    const tx = transaction(db, "readwrite");
    if (!tx) return reject(new Error(SAVE_FAILED_MESSAGE));
    let conflict = false;
    const version = newVersion();
    const store = tx.objectStore(STORE_NAME);
    compareCurrent(store, expected, (same) => {
      try {
        if (!same) {
          conflict = true;
          tx.abort();
          return;
        }
        if (legacyCopy !== null) {
          const kept = store.get(LEGACY_KEY);
          kept.onsuccess = () => {
            try {
              if (kept.result === undefined) store.put(legacyCopy, LEGACY_KEY);
            } catch {
              tx.abort();
            }
          };
        }
        store.put(next, CURRENT_KEY);
        store.put(version, VERSION_KEY);
        // A new base holds everything: the journal over the old one goes with it.
        store.delete(HEAD_KEY);
        store.delete(journalRange());
        // File entries the new base does not name are orphans now (removed or replaced).
        if (keepFiles.length === 0) store.delete(fileRange());
        else {
          const kept = new Set(keepFiles.map(fileKey));
          const files = store.getAllKeys(fileRange());
          files.onsuccess = () => {
            try {
              for (const key of files.result) if (!kept.has(key as string)) store.delete(key);
            } catch {
              tx.abort();
            }
          };
        }
        if (deviceAccess === null) store.delete(DEVICE_ACCESS_KEY);
        else if (deviceAccess !== undefined) store.put(deviceAccess, DEVICE_ACCESS_KEY);
      } catch {
        // A put that cannot be cloned or stored throws here; nothing of this transaction stays.
        tx.abort();
      }
    });
    tx.oncomplete = () => resolve(version);
    tx.onabort = () => reject(new Error(conflict ? CONFLICT_MESSAGE : SAVE_FAILED_MESSAGE));
  });
}

export function readDeviceAccess(db: IDBDatabase): Promise<DeviceAccess | null> {
  const failed = "Cannot read device access";
  return new Promise((resolve, reject) => {
    const tx = transaction(db, "readonly");
    if (!tx) return reject(new Error(failed));
    let value: unknown;
    const request = tx.objectStore(STORE_NAME).get(DEVICE_ACCESS_KEY);
    request.onsuccess = () => {
      value = request.result;
    };
    tx.oncomplete = () => resolve(isDeviceAccess(value) ? { key: value.key, salt: value.salt } : null);
    tx.onabort = () => reject(new Error(failed));
  });
}

export function setDeviceAccess(
  db: IDBDatabase,
  expected: Expected,
  deviceAccess: DeviceAccess | null,
): Promise<void> {
  return new Promise((resolve, reject) => {
    const tx = transaction(db, "readwrite");
    if (!tx) return reject(new Error(DEVICE_CHANGED_MESSAGE));
    const store = tx.objectStore(STORE_NAME);
    compareCurrent(store, expected, (same) => {
      try {
        if (!same) {
          tx.abort();
          return;
        }
        if (deviceAccess === null) store.delete(DEVICE_ACCESS_KEY);
        else store.put(deviceAccess, DEVICE_ACCESS_KEY);
      } catch {
        tx.abort();
      }
    });
    tx.oncomplete = () => resolve();
    tx.onabort = () => reject(new Error(DEVICE_CHANGED_MESSAGE));
  });
}

/** The storage interface over an open database. */
export function indexedDbStorage(db: IDBDatabase): VaultStorage {
  return {
    readSealed: () => readSealed(db),
    readStored: () => readStored(db),
    readVersion: () => readVersion(db),
    writeSealed: (expected, next, legacyCopy = null, deviceAccess, keepFiles) =>
      writeSealed(db, expected, next, legacyCopy, deviceAccess, keepFiles),
    readDeviceAccess: () => readDeviceAccess(db),
    setDeviceAccess: (expected, deviceAccess) => setDeviceAccess(db, expected, deviceAccess),
    appendJournal: (expected, entry, head, files) => appendJournal(db, expected, entry, head, files),
    readFiles: (refs) => readFiles(db, refs),
    putFiles: (files) => putFiles(db, files),
    readJournal: (after) => readJournal(db, after),
  };
}
