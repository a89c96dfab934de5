// The opened vault of one window: the session state (last known sealed text, key,
// salt, legacy copy) and the operations on it that the app shell and the local
// backend use. Storage, locks and the window session are passed in.
//
//   const db = await openVaultDb("money");
//   const vault = new VaultStore({ storage: indexedDbStorage(db), kind: "money" });
//   // start-up / unlock, as the app shell does it:
//   const stored = await vault.readStored();   // text and version entry, one read
//   if (stored === null) {
//     const content = seedVault();
//     const made = await vault.create(null, content);   // a vault that opens on this device
//     vault.hold(made);
//   } else {
//     const access = await vault.readDeviceAccess();
//     const envelope = parseEnvelope(stored.text, "money");
//     const key = access && access.salt === envelope.salt ? access.key : await deriveVaultKey(passphrase, envelope.salt);
//     const { content } = await vault.open(stored, key, envelope);   // decrypts, checks, converts, holds
//     // (or `prepare`, whose `hold()` the caller runs only if the unlock is still current)
//   }
//   // hand `content`, `vault.save` and `vault.access` to the workspace / backend
//   vault.attachSession(windowSession);   // while the window belongs to a window session
//   vault.drop();                         // lock / pagehide
import type { VaultContent } from "../store/types";
import { parseEnvelope, serialiseEnvelope, type Envelope } from "./envelope";
import { sealAndWrite } from "./seal-text";
import {
  checkContent,
  newVaultKey,
  randomPassphrase,
  sealVault,
  unsealVault,
  type CryptoOptions,
  type VaultKey,
} from "./vault-crypto";
import { openContent } from "./vault-content";
import type { DeviceAccess, Expected, SealResult, StoredVault, VaultStorage } from "./vault-db";
import { checkLegacyVault, isLegacyDocument } from "./vault-legacy";

export { parseEnvelope, serialiseEnvelope, encodeBase64, decodeBase64 } from "./envelope";
export type { Envelope } from "./envelope";
export {
  deriveVaultKey,
  newVaultKey,
  sealVault,
  unsealVault,
  randomPassphrase,
  isVaultKey,
  checkContent,
} from "./vault-crypto";
export {
  openVaultDb,
  readSealed,
  writeSealed,
  readDeviceAccess,
  setDeviceAccess,
  indexedDbStorage,
} from "./vault-db";
export type { DeviceAccess, StoredVault, VaultStorage } from "./vault-db";

export const LOCKED_MESSAGE = "Vault is locked";
export const GONE_MESSAGE = "The vault is no longer available";

/** The window-session side the vault needs: whether it is shared, and how to tell the others. */
export interface SessionLink {
  readonly closed: boolean;
  changed(): void;
}

/** What the local backend is given to work on the newest vault while windows share it. */
export interface VaultAccess {
  /** True while this window belongs to a window session. */
  enabled(): boolean;
  /** Runs the task under the cross-window write lock. */
  run<T>(task: () => Promise<T>): Promise<T>;
  /** The newest stored content, or undefined when the stored text is the one this window knows. */
  load(): Promise<VaultContent | undefined>;
  /** Tells the other windows of the session that the vault was written. */
  changed(): void;
}

export interface VaultStoreOptions {
  storage: VaultStorage;
  kind: string;
  /** navigator.locks in the page; missing in tests and in hosts without Web Locks. */
  locks?: LockManager | null;
  /** Converts an opened document for use (the record store's `openVault`). */
  open?: (doc: unknown) => VaultContent;
  crypto?: CryptoOptions;
}

export interface OpenedVault {
  /** The converted content for the workspace. */
  content: VaultContent;
  /** The document as decrypted (may be a legacy one). */
  doc: unknown;
  legacy: boolean;
}

export class VaultStore {
  readonly storage: VaultStorage;
  readonly kind: string;
  readonly lockName: string;
  private readonly locks: LockManager | null;
  private readonly convert: (doc: unknown) => VaultContent;
  private readonly cryptoOptions: CryptoOptions | undefined;
  /** Options for documents about to be converted: the conversion runs the full check itself. */
  private readonly openOptions: CryptoOptions | undefined;
  private session: SessionLink | null = null;

  /**
   * The sealed text this window last read or wrote; null after a save sealed away from
   * the page (the storage holds it under `version`), or when no vault is open.
   */
  sealed: string | null = null;
  /** The version entry of the vault this window last read or wrote; null for a vault stored before versions were kept. */
  version: string | null = null;
  key: CryptoKey | null = null;
  salt: string | null = null;
  /** The sealed text of a legacy vault until the first save puts it aside. */
  legacyCopy: string | null = null;

  constructor(options: VaultStoreOptions) {
    this.storage = options.storage;
    this.kind = options.kind;
    this.lockName = `vanta-${options.kind}-vault-write`;
    this.locks = options.locks === undefined ? (globalThis.navigator?.locks ?? null) : options.locks;
    this.convert = options.open ?? ((doc) => openContent(doc, options.kind));
    this.cryptoOptions = options.crypto;
    // The record store's openVault checks a current document in full; checking it here
    // as well would double the cost of every unlock and reload. Legacy documents still
    // pass the legacy check before conversion.
    this.openOptions =
      options.open === undefined
        ? { ...options.crypto, check: (doc) => (isLegacyDocument(doc) ? checkLegacyVault(doc) : undefined) }
        : options.crypto;
    this.save = this.save.bind(this);
    this.primeSave = this.primeSave.bind(this);
  }

  get unlocked(): boolean {
    return this.key !== null;
  }

  /** Web Locks are needed before a window may share the vault with others. */
  get canCoordinate(): boolean {
    return this.locks !== null;
  }

  readSealed(): Promise<string | null> {
    return this.storage.readSealed();
  }

  readStored(): Promise<StoredVault | null> {
    return this.storage.readStored();
  }

  /** Whether this window knows a stored vault (its text or its version). */
  get known(): boolean {
    return this.sealed !== null || this.version !== null;
  }

  /** What a compare-and-swap expects: the version this window last knew, or the text when it has none. */
  expected(): Expected {
    if (this.version !== null) return { version: this.version };
    return this.sealed === null ? null : { version: null, text: this.sealed };
  }

  /** Whether a stored vault is the one this window last knew. */
  isCurrent(stored: StoredVault | null): boolean {
    if (stored === null) return !this.known;
    if (this.version !== null && stored.version !== null) return stored.version === this.version;
    return this.sealed !== null && stored.text === this.sealed;
  }

  /**
   * The sealed text this window last knew, read from storage when a save sealed it away
   * from the page. Throws when the stored vault has moved on meanwhile.
   */
  async sealedText(): Promise<string | null> {
    if (this.sealed !== null || this.version === null) return this.sealed;
    const stored = await this.storage.readStored();
    if (stored === null) throw new Error(GONE_MESSAGE);
    if (!this.isCurrent(stored))
      throw new Error("Another window changed this vault. Lock and unlock to reload it.");
    this.sealed = stored.text;
    return stored.text;
  }

  readDeviceAccess(): Promise<DeviceAccess | null> {
    return this.storage.readDeviceAccess();
  }

  /** Decrypts and checks a sealed text with a key, without holding anything. */
  async unseal(text: string, key: CryptoKey): Promise<unknown> {
    return unsealVault(parseEnvelope(text, this.kind), key, this.cryptoOptions);
  }

  /**
   * Opens a stored vault (or a sealed text alone) with a key and holds it as this
   * window's vault. `envelope`, when the caller has already parsed the text, saves a
   * second parse.
   */
  async open(stored: StoredVault | string, key: CryptoKey, envelope?: Envelope): Promise<OpenedVault> {
    const prepared = await this.prepare(stored, key, envelope);
    prepared.hold();
    return { content: prepared.content, doc: prepared.doc, legacy: prepared.legacy };
  }

  /** Like `open`, but returns a function that holds the result, so a caller can drop a late result. */
  async prepare(
    stored: StoredVault | string,
    key: CryptoKey,
    envelope?: Envelope,
  ): Promise<OpenedVault & { hold(): void }> {
    const { text, version } = typeof stored === "string" ? { text: stored, version: null } : stored;
    const sealed = envelope ?? parseEnvelope(text, this.kind);
    const doc = await unsealVault(sealed, key, this.openOptions);
    const content = this.convert(doc);
    const legacy = isLegacyDocument(doc);
    return {
      content,
      doc,
      legacy,
      hold: () =>
        this.hold({ sealed: text, version, key, salt: sealed.salt, legacyCopy: legacy ? text : null }),
    };
  }

  hold(state: {
    sealed: string;
    version?: string | null;
    key: CryptoKey;
    salt: string;
    legacyCopy?: string | null;
  }): void {
    this.sealed = state.sealed;
    this.version = state.version ?? null;
    this.key = state.key;
    this.salt = state.salt;
    this.legacyCopy = state.legacyCopy ?? null;
  }

  /** Lets the storage ready its saves for the content just opened; returns the stop. */
  primeSave(content: VaultContent): () => void {
    return this.storage.primeSeal?.(content) ?? (() => undefined);
  }

  /** Forgets the key (lock, page hide). The sealed text stays known. */
  drop(): void {
    this.key = null;
    this.salt = null;
    this.legacyCopy = null;
  }

  /**
   * Creates the first vault. With a passphrase the vault is protected; with null it
   * opens on this device: a random passphrase is used once and only the key survives.
   * The vault stays written even if the caller drops the result; nothing is held here.
   */
  async create(
    passphrase: string | null,
    seed: VaultContent,
  ): Promise<{ sealed: string; version: string } & VaultKey> {
    const made = await newVaultKey(passphrase ?? randomPassphrase(this.cryptoOptions), this.cryptoOptions);
    const sealed = serialiseEnvelope(
      await sealVault(seed, made.key, made.salt, this.kind, this.cryptoOptions),
    );
    const version = await this.storage.writeSealed(
      null,
      sealed,
      null,
      passphrase === null ? { key: made.key, salt: made.salt } : null,
    );
    return { sealed, version, ...made };
  }

  /**
   * Seals the content with the held key and writes it over the last known vault. The
   * storage seals and writes away from the page's thread where it can; only the check
   * and the content text (mostly reused pieces) are made here.
   */
  async save(content: VaultContent): Promise<void> {
    const { key, salt, legacyCopy } = this;
    if (key === null || salt === null) throw new Error(LOCKED_MESSAGE);
    (this.cryptoOptions?.check ?? checkContent)(content);
    const request = {
      content,
      key,
      salt,
      app: this.kind,
      expected: this.expected(),
      legacyCopy,
    };
    const written: SealResult = this.storage.sealAndWrite
      ? await this.storage.sealAndWrite(request)
      : await sealAndWrite(this.storage, request, this.cryptoOptions);
    this.sealed = written.sealed;
    this.version = written.version;
    this.legacyCopy = null;
  }

  /** Turning protection off: the held key opens the stored vault on this device from now on. */
  async storeDeviceAccess(): Promise<void> {
    if (this.key === null || this.salt === null) throw new Error(LOCKED_MESSAGE);
    await this.storage.setDeviceAccess(this.expected(), { key: this.key, salt: this.salt });
  }

  /**
   * Turning protection on: a new key and salt from the passphrase; the stored text,
   * which must still be the one this window knows, is re-sealed under them and the
   * device key deleted in the same write.
   */
  async rekey(passphrase: string): Promise<void> {
    if (this.key === null || !this.known) throw new Error(LOCKED_MESSAGE);
    const stored = await this.storage.readStored();
    if (stored === null || !this.isCurrent(stored))
      throw new Error("Another window changed this vault. Reopen it and try again.");
    const made = await newVaultKey(passphrase, this.cryptoOptions);
    const doc = await this.unseal(stored.text, this.key);
    const next = serialiseEnvelope(await sealVault(doc, made.key, made.salt, this.kind, this.cryptoOptions));
    const version = await this.storage.writeSealed(stored, next, this.legacyCopy, null);
    this.hold({ sealed: next, version, key: made.key, salt: made.salt, legacyCopy: null });
  }

  /** Joins (or, with null, leaves) a window session. */
  attachSession(session: SessionLink | null): void {
    this.session = session;
  }

  readonly access: VaultAccess = {
    enabled: () => this.session !== null && !this.session.closed,
    run: <T>(task: () => Promise<T>): Promise<T> => {
      if (!this.locks) return task();
      return this.locks.request(this.lockName, { mode: "exclusive" }, () => task()) as Promise<T>;
    },
    load: async () => {
      const key = this.key;
      if (key === null) throw new Error(LOCKED_MESSAGE);
      // The version entry alone tells whether anything was written since.
      if (this.version !== null && (await this.storage.readVersion()) === this.version) return undefined;
      const stored = await this.storage.readStored();
      if (stored === null) throw new Error(GONE_MESSAGE);
      if (this.isCurrent(stored)) {
        this.sealed = stored.text;
        this.version = stored.version;
        return undefined;
      }
      const envelope = parseEnvelope(stored.text, this.kind);
      const doc = await unsealVault(envelope, key, this.openOptions);
      const content = this.convert(doc);
      this.sealed = stored.text;
      this.version = stored.version;
      this.legacyCopy = isLegacyDocument(doc) ? stored.text : null;
      return content;
    },
    changed: () => {
      this.session?.changed();
    },
  };
}

/** Asks the browser to keep this origin's storage; best-effort, never blocks an unlock. */
export function requestPersistence(
  storage: StorageManager | undefined = globalThis.navigator?.storage,
): void {
  try {
    void storage?.persist?.().catch(() => undefined);
  } catch {
    // Missing or refused in some web views: the vault still works.
  }
}
