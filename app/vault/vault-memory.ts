// An in-memory vault storage with the same compare-and-swap rules as IndexedDB,
// for tests of the layers above. `failNextWrite` stands in for a storage fault.
import {
  CONFLICT_MESSAGE,
  DEVICE_CHANGED_MESSAGE,
  SAVE_FAILED_MESSAGE,
  type DeviceAccess,
  type VaultStorage,
} from "./vault-db";

export interface MemoryStorage extends VaultStorage {
  current: string | null;
  deviceAccess: DeviceAccess | null;
  legacy: string | null;
  writes: number;
  failNextWrite: boolean;
}

export function memoryStorage(
  initial: Partial<Pick<MemoryStorage, "current" | "deviceAccess" | "legacy">> = {},
): MemoryStorage {
  const storage: MemoryStorage = {
    current: initial.current ?? null,
    deviceAccess: initial.deviceAccess ?? null,
    legacy: initial.legacy ?? null,
    writes: 0,
    failNextWrite: false,
    async readSealed() {
      return storage.current;
    },
    async writeSealed(expected, next, legacyCopy = null, deviceAccess) {
      await Promise.resolve();
      if (storage.current !== expected) throw new Error(CONFLICT_MESSAGE);
      if (storage.failNextWrite) {
        storage.failNextWrite = false;
        throw new Error(SAVE_FAILED_MESSAGE);
      }
      if (legacyCopy !== null && storage.legacy === null) storage.legacy = legacyCopy;
      storage.current = next;
      if (deviceAccess !== undefined) storage.deviceAccess = deviceAccess;
      storage.writes += 1;
    },
    async readDeviceAccess() {
      return storage.deviceAccess;
    },
    async setDeviceAccess(expected, deviceAccess) {
      await Promise.resolve();
      if (storage.current !== expected) throw new Error(DEVICE_CHANGED_MESSAGE);
      storage.deviceAccess = deviceAccess;
    },
  };
  return storage;
}
