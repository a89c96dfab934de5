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
import { contentText } from "./content-text";
import { ivHint, MAX_PLAINTEXT_BYTES, parseEnvelope, serialiseEnvelope, type Envelope } from "./envelope";
import { applyChanges, contentChange, utf8Length, type ContentChange } from "../store/records/content-change";
import { openEntry, sealEntry } from "./journal-entry";
import { sealAndWrite, VAULT_FULL } from "./seal-text";
import {
  checkContent,
  newVaultKey,
  randomPassphrase,
  sealVault,
  unsealVault,
  unsealVaultSized,
  type CryptoOptions,
  type VaultKey,
} from "./vault-crypto";
import { openContent } from "./vault-content";
import { openFile, sealFile, stubRefs, StoredFiles, type StoredForm } from "./vault-files";
import {
  type DeviceAccess,
  type Expected,
  type SealResult,
  type StoredJournal,
  type StoredVault,
  type VaultStorage,
} from "./vault-db";
import { checkLegacyVault, isLegacyDocument } from "./vault-legacy";

export type { Envelope } from "./envelope";
export { openVaultDb, indexedDbStorage } from "./vault-db";
export type { DeviceAccess, StoredVault, VaultStorage } from "./vault-db";

export const LOCKED_MESSAGE = "Vault is locked";
export const GONE_MESSAGE = "The vault is no longer available";
/** A journal that does not follow its base (a gap, a foreign or altered entry). */
export const JOURNAL_REFUSED = "The vault's change journal does not match its base";

/**
 * The journal's bound: past either figure a compaction is due (the next idle moment
 * writes a new base); past twice either one a commit writes the base itself. Each entry
 * costs an unlock one decryption and a replay: at 250 the open stays within 1.2× of the
 * base's alone, where 1,000 cost 1.3–1.5× in both engines.
 */
export const JOURNAL_ENTRY_BOUND = 250;
export const JOURNAL_SIZE_BOUND = 4 * 1024 * 1024;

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
  /** The document as decrypted, journal applied (may be a legacy one). */
  doc: unknown;
  legacy: boolean;
}

/** Where this window stands on the stored vault's journal. */
interface JournalPosition {
  /** The content as stored (base and journal), which the next commit's change is taken against. */
  content: VaultContent | null;
  /** The base's identity (its `iv`); null when unknown, so the next save writes a base. */
  base: string | null;
  seq: number;
  /** The stored entries' texts together, in characters. */
  size: number;
  /** The content's compact JSON text in UTF-8 bytes; null when unknown. */
  bytes: number | null;
  /** The content differs from what is stored (a conversion on opening): the next save writes a base. */
  rebase: boolean;
  /** Some attachment is stored with its data inline: the next compaction moves it to a file entry. */
  inline: boolean;
}

const NO_POSITION: JournalPosition = {
  content: null,
  base: null,
  seq: 0,
  size: 0,
  bytes: null,
  rebase: true,
  inline: false,
};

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
  private position: JournalPosition = NO_POSITION;
  /** The attachments' stored forms and the file entries stored. */
  private files = new StoredFiles();
  /** Saves and compactions run one after another. */
  private writing: Promise<unknown> = Promise.resolve();
  /** Told when the journal passed its bound; the shell compacts at the next idle moment. */
  onCompactionDue: (() => void) | null = null;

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
    // By text, the journal over it must be the one this window knows too.
    const head = stored.journal?.head ?? null;
    const { base, seq } = this.position;
    const sameJournal = head === null ? seq === 0 : head.base === base && head.seq === seq;
    return this.sealed !== null && stored.text === this.sealed && sameJournal;
  }

  /**
   * The sealed text this window last knew, read from storage when a save sealed it away
   * from the page. Throws when the stored vault has moved on meanwhile.
   */
  async sealedText(): Promise<string | null> {
    // A backup is the whole content as one envelope: a journal is folded into the base first.
    if (this.position.seq > 0) await this.compact();
    const { content } = this.position;
    if (content !== null && this.key !== null && this.salt !== null) {
      // Attachments stored apart: the backup seals the content with them inline, under the
      // same key and salt, so the passphrase that opens the vault opens the file.
      if (this.files.storedForm(content, false).refs.length > 0) {
        if (this.version !== null && (await this.storage.readVersion()) !== this.version)
          throw new Error("Another window changed this vault. Lock and unlock to reload it.");
        return serialiseEnvelope(
          await sealVault(content, this.key, this.salt, this.kind, this.cryptoOptions),
        );
      }
    }
    if (this.sealed !== null || this.version === null) return this.sealed;
    const stored = await this.storage.readStored();
    if (stored === null) throw new Error(GONE_MESSAGE);
    if (!this.isCurrent(stored))
      throw new Error("Another window changed this vault. Lock and unlock to reload it.");
    this.sealed = stored.text;
    return stored.text;
  }

  /**
   * The whole content as stored (base, journal and files), as this window last read or
   * wrote it; read from storage where this window holds no content. Throws when another
   * window wrote since.
   */
  async storedContent(): Promise<unknown> {
    const key = this.key;
    if (key === null) throw new Error(LOCKED_MESSAGE);
    const held = this.position.content;
    if (held !== null && this.version !== null) {
      if ((await this.storage.readVersion()) !== this.version)
        throw new Error("Another window changed this vault. Lock and unlock to reload it.");
      return held;
    }
    const stored = await this.storage.readStored();
    if (stored === null || !this.known) throw new Error(LOCKED_MESSAGE);
    if (!this.isCurrent(stored))
      throw new Error("Another window changed this vault. Lock and unlock to reload it.");
    return (await this.read(stored, key)).doc;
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
    const read = await this.read(stored, key, envelope);
    const { text, version, sealed, legacy, replayed, files } = read;
    const content = this.convert(read.doc);
    const position: JournalPosition = {
      content,
      base: sealed.iv,
      seq: replayed.seq,
      size: replayed.size,
      bytes: replayed.bytes,
      rebase: legacy || content !== read.doc,
      inline: read.inline,
    };
    return {
      content,
      doc: read.doc,
      legacy,
      hold: () => {
        this.hold({ sealed: text, version, key, salt: sealed.salt, legacyCopy: legacy ? text : null });
        this.position = position;
        this.files = files;
      },
    };
  }

  /** Decrypts a stored vault: the base, its journal replayed, the attachments' files read back. */
  private async read(stored: StoredVault | string, key: CryptoKey, envelope?: Envelope) {
    const { text, version, journal, files } =
      typeof stored === "string"
        ? { text: stored, version: null, journal: undefined, files: undefined }
        : stored;
    const sealed = envelope ?? parseEnvelope(text, this.kind);
    const opened = await unsealVaultSized(sealed, key, this.openOptions);
    const legacy = isLegacyDocument(opened.doc);
    const replayed = await this.replay(opened.doc, opened.bytes, journal, {
      key,
      salt: sealed.salt,
      base: sealed.iv,
    });
    const known = new StoredFiles();
    known.holds(files?.keys() ?? []);
    const at = { key, salt: sealed.salt, app: this.kind };
    const whole = await known.restore(
      replayed.doc,
      (ref) => files?.get(ref),
      (fileText, ref) => openFile(fileText, ref, at, this.cryptoOptions),
    );
    // A journal's figure counts the files already; a base's plaintext does not.
    const bytes = replayed.seq > 0 ? replayed.bytes : replayed.bytes + whole.extra;
    return {
      text,
      version,
      sealed,
      legacy,
      replayed: { ...replayed, bytes },
      doc: whole.doc,
      inline: whole.inline,
      files: known,
    };
  }

  /** Applies a stored journal to its base document; any entry that does not follow or open refuses the vault. */
  private async replay(
    doc: unknown,
    bytes: number,
    journal: StoredJournal | undefined,
    at: { key: CryptoKey; salt: string; base: string },
  ): Promise<{ doc: unknown; bytes: number; seq: number; size: number }> {
    const head = journal?.head ?? null;
    const entries = journal?.entries ?? [];
    if (head === null && entries.length === 0) return { doc, bytes, seq: 0, size: 0 };
    if (head === null || head.base !== at.base || head.seq !== entries.length || isLegacyDocument(doc))
      throw new Error(JOURNAL_REFUSED);
    entries.forEach((entry, k) => {
      if (entry.seq !== k + 1) throw new Error(JOURNAL_REFUSED);
    });
    // Every entry is opened (the engine decrypts them side by side), then all are applied.
    const payloads = await Promise.all(
      entries.map((entry) =>
        openEntry(entry.text, { ...at, app: this.kind, seq: entry.seq }, this.cryptoOptions),
      ),
    );
    const out = applyChanges(
      doc as Record<string, unknown>,
      payloads.map((p) => p.change),
    );
    return { doc: out, bytes: payloads[payloads.length - 1]!.bytes, seq: head.seq, size: head.size };
  }

  /** Entries after this window's sequence number, applied to the content it holds; undefined when the base changed. */
  private async catchUp(key: CryptoKey): Promise<VaultContent | null | undefined> {
    const { content, base, seq } = this.position;
    if (content === null || base === null || this.version === null || this.salt === null) return undefined;
    const since = await this.storage.readJournal(seq);
    if (since.version === this.version) return null;
    const head = since.head;
    if (since.version === null || head === null || head.base !== base || head.seq < seq) return undefined;
    if (since.entries.length !== head.seq - seq) throw new Error(JOURNAL_REFUSED);
    since.entries.forEach((entry, k) => {
      if (entry.seq !== seq + k + 1) throw new Error(JOURNAL_REFUSED);
    });
    const salt = this.salt;
    const payloads = await Promise.all(
      since.entries.map((entry) =>
        openEntry(entry.text, { key, salt, app: this.kind, base, seq: entry.seq }, this.cryptoOptions),
      ),
    );
    const applied = applyChanges(
      content as Record<string, unknown>,
      payloads.map((p) => p.change),
    );
    // Files the new entries name are read now; one already gone (a later compaction
    // removed it) means the base moved on too, and the whole vault is read again.
    const refs = stubRefs(applied);
    const texts = refs.length > 0 ? await this.storage.readFiles(refs) : new Map<string, string>();
    if (texts.size < new Set(refs).size) return undefined;
    const at = { key, salt, app: this.kind };
    const { doc } = await this.files.restore(
      applied,
      (ref) => texts.get(ref),
      (fileText, ref) => openFile(fileText, ref, at, this.cryptoOptions),
    );
    const bytes = payloads.length > 0 ? payloads[payloads.length - 1]!.bytes : this.position.bytes;
    // The writer checked this content before it stored it, and the backend checks it
    // again as it takes it in; the entries' authentication stands for the rest.
    const next = doc as VaultContent;
    this.version = since.version;
    this.position = { ...this.position, content: next, seq: head.seq, size: head.size, bytes };
    return next;
  }

  /** The journal's length in entries (0 when the base holds everything). */
  get journalLength(): number {
    return this.position.seq;
  }

  /** Whether a compaction has something to do: a journal, or attachment data still stored inline. */
  get compactionWanted(): boolean {
    const { content, seq, rebase, inline } = this.position;
    return content !== null && (seq > 0 || rebase || inline);
  }

  /**
   * Holds a vault this window knows. `content`, when given, is the content the sealed
   * text holds, with no journal over it: the next commit journals against it.
   */
  hold(state: {
    sealed: string;
    version?: string | null;
    key: CryptoKey;
    salt: string;
    legacyCopy?: string | null;
    content?: VaultContent;
  }): void {
    this.sealed = state.sealed;
    this.version = state.version ?? null;
    this.key = state.key;
    this.salt = state.salt;
    this.legacyCopy = state.legacyCopy ?? null;
    this.files = new StoredFiles();
    const inline = state.content !== undefined && this.files.adopt(state.content);
    this.position =
      state.content === undefined
        ? NO_POSITION
        : {
            content: state.content,
            base: ivHint(state.sealed),
            seq: 0,
            size: 0,
            bytes: null,
            rebase: false,
            inline,
          };
  }

  /** A new base written by someone else (a restore): nothing of the old journal applies. */
  replaced(sealed: string, version: string): void {
    this.sealed = sealed;
    this.version = version;
    this.position = NO_POSITION;
    this.files = new StoredFiles();
  }

  /** Lets the storage ready its saves for the content just opened; returns the stop. */
  primeSave(content: VaultContent): () => void {
    // The base holds the attachments' stored forms, not their data: those are what a
    // compaction posts, so those are what is sent ahead.
    const stored = this.storage.primeSeal ? this.files.storedForm(content, false).content : content;
    return this.storage.primeSeal?.(stored) ?? (() => undefined);
  }

  /** Forgets the key (lock, page hide). The sealed text stays known. */
  drop(): void {
    this.key = null;
    this.salt = null;
    this.legacyCopy = null;
    this.position = { ...this.position, content: null, rebase: true };
  }

  /** Runs a save or a compaction after the ones before it. */
  private serially<T>(task: () => Promise<T>): Promise<T> {
    const run = this.writing.then(task);
    this.writing = run.then(
      () => undefined,
      () => undefined,
    );
    return run;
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
   * Stores a new content over the last known vault: one sealed journal entry holding
   * the change from the content stored before, with the head, in one transaction; or,
   * when there is no journal to add to (a first save after a conversion, a vault stored
   * before journals, a journal past twice its bound), the whole content as a new base.
   */
  save(content: VaultContent): Promise<void> {
    return this.serially(() => this.saveNow(content));
  }

  private async saveNow(content: VaultContent): Promise<void> {
    const { key, salt, legacyCopy } = this;
    if (key === null || salt === null) throw new Error(LOCKED_MESSAGE);
    (this.cryptoOptions?.check ?? checkContent)(content);
    const { content: before, base, seq, size, rebase } = this.position;
    const journaling =
      before !== null &&
      base !== null &&
      !rebase &&
      this.version !== null &&
      legacyCopy === null &&
      seq < 2 * JOURNAL_ENTRY_BOUND &&
      size < 2 * JOURNAL_SIZE_BOUND;
    if (!journaling) return this.writeBase(content);
    const change = contentChange(before, content);
    if (change === null) {
      // The same text: nothing to store, and the next change is taken against this one.
      this.position = { ...this.position, content };
      return;
    }
    // The limit is on the content with its files: what a backup of it seals.
    const bytes = (this.position.bytes ?? utf8Length(contentText(before))) + change.grow;
    if (bytes > MAX_PLAINTEXT_BYTES) throw new Error(VAULT_FULL);
    const formBefore = this.files.storedForm(before, false);
    const form = this.files.storedForm(content, false);
    const next = seq + 1;
    const at = { key, salt, app: this.kind };
    // Only files this commit adds (or brings back after a compaction removed them) are sealed.
    const [text, files] = await Promise.all([
      sealEntry(
        { change: storedChange(change, content, form, form.extra - formBefore.extra), bytes },
        { ...at, base, seq: next },
        this.cryptoOptions,
      ),
      Promise.all(
        [...form.put].map(
          async ([ref, data]) => [ref, await sealFile(data, ref, at, this.cryptoOptions)] as const,
        ),
      ),
    ]);
    const head = { base, seq: next, size: size + text.length };
    this.version = await this.storage.appendJournal(this.version!, { seq: next, text }, head, files);
    this.files.settle(form, false);
    this.position = {
      content,
      base,
      seq: next,
      size: head.size,
      bytes,
      rebase: false,
      inline: this.position.inline || form.inline,
    };
    if (next >= JOURNAL_ENTRY_BOUND || head.size >= JOURNAL_SIZE_BOUND) this.onCompactionDue?.();
  }

  /**
   * Seals the whole content as the new base (the journal goes in the same write), its
   * attachments' data in file entries: those not stored yet are put first, in their own
   * transaction (orphans until the base names them), and the base write removes every
   * file entry it does not name.
   */
  private async writeBase(content: VaultContent): Promise<void> {
    const { key, salt, legacyCopy } = this;
    if (key === null || salt === null) throw new Error(LOCKED_MESSAGE);
    const form = this.files.storedForm(content, true);
    if (form.extra > 0) {
      // The stored text leaves the files out; the limit is on the content with them.
      const known = this.position.content === content ? this.position.bytes : null;
      if ((known ?? utf8Length(contentText(content))) > MAX_PLAINTEXT_BYTES) throw new Error(VAULT_FULL);
    }
    const at = { key, salt, app: this.kind };
    // One file per transaction: a put of several large texts at once blocks some engines'
    // pages for as long as all of them take together.
    for (const [ref, data] of form.put)
      await this.storage.putFiles([[ref, await sealFile(data, ref, at, this.cryptoOptions)]]);
    const request = {
      content: form.content,
      key,
      salt,
      app: this.kind,
      expected: this.expected(),
      legacyCopy,
      keepFiles: form.refs,
    };
    const written: SealResult = this.storage.sealAndWrite
      ? await this.storage.sealAndWrite(request)
      : await sealAndWrite(this.storage, request, this.cryptoOptions);
    this.files.settle(form, true);
    this.sealed = written.sealed;
    this.version = written.version;
    this.legacyCopy = null;
    const base = written.base ?? (written.sealed === null ? null : ivHint(written.sealed));
    const bytes = written.bytes === null || written.bytes === undefined ? null : written.bytes + form.extra;
    this.position = { content, base, seq: 0, size: 0, bytes, rebase: false, inline: false };
  }

  /**
   * Compaction: writes the content as stored (base and journal) as a new base and drops
   * the journal, in one transaction. Runs under the cross-window write lock while the
   * vault is shared, and only when no other window wrote since: the window that wrote
   * last compacts. Resolves with whether it wrote.
   */
  compact(): Promise<boolean> {
    const task = () =>
      this.serially(async () => {
        const { content } = this.position;
        if (this.key === null || content === null || !this.compactionWanted || this.version === null)
          return false;
        if ((await this.storage.readVersion()) !== this.version) return false;
        await this.writeBase(content);
        return true;
      });
    if (!this.access.enabled()) return task();
    return this.access.run(task).then((wrote) => {
      // The others hold the old base: they read the new one now, while the person is idle,
      // rather than at their next change.
      if (wrote) this.access.changed();
      return wrote;
    });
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
    const changed = "Another window changed this vault. Reopen it and try again.";
    const held = this.position.content;
    // With the stored content held, the version entry alone tells it is still current.
    const stored = held !== null && this.version !== null ? null : await this.storage.readStored();
    if (held !== null && this.version !== null) {
      if ((await this.storage.readVersion()) !== this.version) throw new Error(changed);
    } else if (stored === null || !this.isCurrent(stored) || (stored.journal?.head ?? null) !== null) {
      throw new Error(changed);
    }
    const made = await newVaultKey(passphrase, this.cryptoOptions);
    // The new base holds the attachments inline (the file entries are under the old
    // key); the next compaction moves them apart again.
    const doc = held ?? (await this.read(stored!, this.key)).doc;
    const next = serialiseEnvelope(await sealVault(doc, made.key, made.salt, this.kind, this.cryptoOptions));
    const version = await this.storage.writeSealed(this.expected(), next, this.legacyCopy, null);
    const legacy = held === null && isLegacyDocument(doc);
    this.hold({ sealed: next, version, key: made.key, salt: made.salt, legacyCopy: null });
    if (held !== null)
      this.position = {
        ...this.position,
        base: ivHint(next),
        seq: 0,
        size: 0,
        rebase: false,
        inline: this.files.adopt(held),
        content: held,
      };
    else if (!legacy) this.position = NO_POSITION;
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
      // Over the same base, only the entries after this window's sequence number are read.
      const caught = await this.catchUp(key);
      if (caught === null) return undefined;
      if (caught !== undefined) return caught;
      const stored = await this.storage.readStored();
      if (stored === null) throw new Error(GONE_MESSAGE);
      if (this.isCurrent(stored)) {
        this.sealed = stored.text;
        this.version = stored.version;
        return undefined;
      }
      const opened = await this.prepare(stored, key);
      opened.hold();
      return opened.content;
    },
    changed: () => {
      this.session?.changed();
    },
  };
}

/**
 * A commit's change as it is stored: attachments it puts are their stored forms (the
 * data in file entries), and its growth is the stored text's.
 */
function storedChange(
  change: ContentChange,
  content: VaultContent,
  form: StoredForm,
  extra: number,
): ContentChange {
  const stored = form.content as Record<string, unknown>;
  const grow = change.grow - extra;
  const whole = content as unknown as Record<string, unknown>;
  if (stored === whole) return { ...change, grow };
  const out: ContentChange = { ...change, grow };
  if (change.set?.["notebook"] !== undefined) out.set = { ...change.set, notebook: stored["notebook"] };
  const list = change.lists?.["notebook.attachments"];
  if (list !== undefined) {
    const wholeList = (whole["notebook"] as { attachments: unknown[] }).attachments;
    const storedList = (stored["notebook"] as { attachments: unknown[] }).attachments;
    const formOf = new Map<unknown, unknown>(wholeList.map((item, k) => [item, storedList[k]]));
    const map = (items: unknown[]) => items.map((item) => formOf.get(item) ?? item);
    out.lists = {
      ...change.lists,
      "notebook.attachments":
        "keep" in list ? { ...list, add: map(list.add) } : { ...list, put: map(list.put) },
    };
  }
  return out;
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
