// The IndexedDB edge: one database per edition, one object store, three keys.
// Every function is exactly one transaction; nothing spans two.

export const STORE_NAME = "vault";
export const CURRENT_KEY = "current";
export const DEVICE_ACCESS_KEY = "device-access";
export const LEGACY_KEY = "before-den-extraction";

export const CONFLICT_MESSAGE = "Another window changed this vault. Lock and unlock to reload it.";
export const SAVE_FAILED_MESSAGE = "Save failed. Check free space and export a backup.";
export const DEVICE_CHANGED_MESSAGE = "The vault changed. Reopen it and try again.";

/** The key that opens an unprotected vault on this device, stored by structured clone (still non-extractable). */
export interface DeviceAccess {
  key: CryptoKey;
  salt: string;
}

/** The storage the vault store works on; IndexedDB in the page, a map in tests. */
export interface VaultStorage {
  readSealed(): Promise<string | null>;
  /**
   * Compare-and-swap: writes `next` only when "current" is still `expected`.
   * `deviceAccess`: undefined leaves it, null deletes it, an object replaces it.
   */
  writeSealed(
    expected: string | null,
    next: string,
    legacyCopy?: string | null,
    deviceAccess?: DeviceAccess | null,
  ): Promise<void>;
  readDeviceAccess(): Promise<DeviceAccess | null>;
  setDeviceAccess(expected: string | null, deviceAccess: DeviceAccess | null): Promise<void>;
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

function transaction(db: IDBDatabase, mode: IDBTransactionMode): IDBTransaction | null {
  try {
    return db.transaction(STORE_NAME, mode);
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

export function writeSealed(
  db: IDBDatabase,
  expected: string | null,
  next: string,
  legacyCopy: string | null = null,
  deviceAccess?: DeviceAccess | null,
): Promise<void> {
  return new Promise((resolve, reject) => {
    const tx = transaction(db, "readwrite");
    if (!tx) return reject(new Error(SAVE_FAILED_MESSAGE));
    let conflict = false;
    const store = tx.objectStore(STORE_NAME);
    const read = store.get(CURRENT_KEY);
    read.onsuccess = () => {
      try {
        const current: unknown = read.result ?? null;
        if (current !== expected) {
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
        if (deviceAccess === null) store.delete(DEVICE_ACCESS_KEY);
        else if (deviceAccess !== undefined) store.put(deviceAccess, DEVICE_ACCESS_KEY);
      } catch {
        // A put that cannot be cloned or stored throws here; nothing of this transaction stays.
        tx.abort();
      }
    };
    tx.oncomplete = () => resolve();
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
  expected: string | null,
  deviceAccess: DeviceAccess | null,
): Promise<void> {
  return new Promise((resolve, reject) => {
    const tx = transaction(db, "readwrite");
    if (!tx) return reject(new Error(DEVICE_CHANGED_MESSAGE));
    const store = tx.objectStore(STORE_NAME);
    const read = store.get(CURRENT_KEY);
    read.onsuccess = () => {
      try {
        if ((read.result ?? null) !== expected) {
          tx.abort();
          return;
        }
        if (deviceAccess === null) store.delete(DEVICE_ACCESS_KEY);
        else store.put(deviceAccess, DEVICE_ACCESS_KEY);
      } catch {
        tx.abort();
      }
    };
    tx.oncomplete = () => resolve();
    tx.onabort = () => reject(new Error(DEVICE_CHANGED_MESSAGE));
  });
}

/** The storage interface over an open database. */
export function indexedDbStorage(db: IDBDatabase): VaultStorage {
  return {
    readSealed: () => readSealed(db),
    writeSealed: (expected, next, legacyCopy = null, deviceAccess) =>
      writeSealed(db, expected, next, legacyCopy, deviceAccess),
    readDeviceAccess: () => readDeviceAccess(db),
    setDeviceAccess: (expected, deviceAccess) => setDeviceAccess(db, expected, deviceAccess),
  };
}
