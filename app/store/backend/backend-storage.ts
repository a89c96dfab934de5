// The page's storage handle: in this edition always the encrypted local vault.
// Readers get the vault content, its metadata and per-record activity; the other
// storage kinds' writes of the wider product are refused.
import type { ActivityEntry, VaultContent, VaultMeta } from "../types";

export const UNAVAILABLE = "This action is unavailable in this local app";
export const STORAGE_FIXED = "Encrypted storage is fixed";

export interface StorageHandle {
  readonly name: "vanta-encrypted";
  readonly kind: "local";
  content(): VaultContent | null;
  meta(): VaultMeta | null;
  activity(id: string): ActivityEntry[];
  getValue(key: string): Promise<undefined>;
  listMedia(): Promise<string[]>;
  clear(): Promise<never>;
  putValue(key: string, value: unknown): Promise<never>;
  putMedia(id: string, data: unknown): Promise<never>;
  deleteMedia(id: string): Promise<never>;
  switchTo(kind: string): Promise<never>;
}

let current: StorageHandle | null = null;

export function currentStorage(): StorageHandle | null {
  return current;
}

export function setCurrentStorage(handle: StorageHandle | null): void {
  current = handle;
}

const refuse = (message: string) => () => Promise.reject(new Error(message));

export function encryptedStorage(source: {
  content(): VaultContent | null;
  activity(id: string): ActivityEntry[];
}): StorageHandle {
  return {
    name: "vanta-encrypted",
    kind: "local",
    content: () => source.content(),
    meta: () => source.content()?.meta ?? null,
    activity: (id) => source.activity(id),
    getValue: () => Promise.resolve(undefined),
    listMedia: () => Promise.resolve([]),
    clear: refuse(UNAVAILABLE),
    putValue: refuse(UNAVAILABLE),
    putMedia: refuse(UNAVAILABLE),
    deleteMedia: refuse(UNAVAILABLE),
    switchTo: refuse(STORAGE_FIXED),
  };
}
