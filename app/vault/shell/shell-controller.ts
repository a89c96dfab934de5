// The app shell's logic: start-up, unlock or create, lock, idle and hidden-window
// locks, the close request, password protection, theme, and backup export/restore.
// Browser facilities come in through `ShellEnv`, so all of it runs under Vitest in Node.
import type { VaultContent } from "../../store/types";
import { exportBackup, restoreBackup, type BackupContext, type RestoreContext } from "../backup";
import { earlyKey } from "../early-key";
import { parseEnvelope, saltHint } from "../envelope";
import { handOver, receiveNoteWindow, type ReceivedVault } from "../handover";
import { WindowSession, type SessionPlatform } from "../session";
import { deriveVaultKey, type CryptoOptions } from "../vault-crypto";
import type { DeviceAccess, StoredVault, VaultStorage } from "../vault-db";
import { VaultStore } from "../vault-store";
import { IDLE_LIMIT_MS, isLockShortcut, isLowerUuid, themeOf, type Theme } from "./edition";
import { MSG } from "./messages";
import type { SaveOutcome } from "../../ui/download";
import type { UnlockedVault, WorkspaceController } from "./shell-types";
import { messageOf } from "../../store/engine/op-error";

/** A journal is folded into a new base after this long without input. */
export const COMPACT_IDLE_MS = 30_000;
/** A journal past its bound waits at least this long after the last input. */
const COMPACT_DUE_PAUSE_MS = 2_000;

export interface ShellEnv {
  kind: string;
  openStorage(): Promise<VaultStorage>;
  seed(): VaultContent;
  /** The record store's conversion of an opened document (legacy documents included). */
  open?: (doc: unknown) => VaultContent;
  crypto?: CryptoOptions;
  locks?: LockManager | null;
  now(): number;
  isHidden(): boolean;
  /**
   * Reloads the page: nothing unlocked survives in memory, and the address keeps no record of
   * the workspace's route. `notice` becomes the status line of the reloaded page.
   */
  reload(notice?: string): void;
  /** The notice a reload carried, taken once (null when there is none). */
  takeNotice?: () => string | null;
  /** Applies the theme to the document root. */
  applyTheme(theme: Theme): void;
  /** Saves a file; resolves with what became of it (nothing: the browser took it over). */
  download(fileName: string, text: string): Promise<SaveOutcome> | void;
  persist(): void;
  /** Asks the host to close this window; returns null in a plain browser tab (no host). */
  closeWindow(): Promise<unknown> | null;
  /** The page address at start-up (query parameters "vanta-window", "vanta-note", "vanta-session"). */
  url: string;
  /** Replaces the current history entry's address (keeps "vanta-session" across a reload). */
  replaceUrl(url: string): void;
  /** Broadcast channels, ids and timers of the window sessions. */
  sessionPlatform?: SessionPlatform;
  /** Asks for a new window carrying the hand-over token (host command or pop-up). */
  openWindow?: (token: string) => Promise<unknown>;
  /** Waits one rendering turn (a note window reports ready only after it has drawn). */
  nextFrame?: () => Promise<void>;
}

export interface PromptState {
  id: number;
  title: string;
}

export interface RestoreState {
  open: boolean;
  passphrase: string;
  confirmed: boolean;
  fileName: string;
}

export interface ShellState {
  loading: boolean;
  storageReady: boolean;
  vaultExists: boolean;
  protected: boolean;
  unlocked: boolean;
  busy: boolean;
  passphrase: string;
  repeat: string;
  errorText: string;
  statusText: string;
  theme: Theme;
  closing: boolean;
  curtain: boolean;
  curtainMessage: string;
  openingNoteWindow: boolean;
  prompt: PromptState | null;
  restore: RestoreState;
  /** Set while unlocked: what the workspace host opens. A new object means a new vault. */
  vault: UnlockedVault | null;
}

export interface RestoreFile {
  name: string;
  size: number;
  text(): Promise<string>;
}

const closedRestore: RestoreState = { open: false, passphrase: "", confirmed: false, fileName: "" };
const NO_NOTE_WINDOW = "Unlock the vault before opening a note window";
const NO_COORDINATION = "This system cannot coordinate note windows";

export class ShellController {
  private state: ShellState;
  private readonly listeners = new Set<() => void>();
  private store: VaultStore | null = null;
  private generation = 0;
  private lastActivity: number;
  private compacting = false;
  private compactionDue = false;
  private workspace: WorkspaceController | null = null;
  private workspaceWaiters: Array<() => void> = [];
  private session: WindowSession | null = null;
  private readonly pendingOpenings = new Set<Promise<unknown>>();
  private promptResolve: ((value: string | null) => void) | null = null;
  private promptSeq = 0;
  private restoreFile: RestoreFile | null = null;
  /** An automatic unlock dropped because the window was hidden is retried when it shows. */
  private autoDroppedHidden = false;
  private url: URL;
  private started = false;
  /** The salt the start-up read showed: a passphrase unlock starts deriving from it. */
  private saltHint: string | null = null;

  constructor(private readonly env: ShellEnv) {
    this.url = new URL(env.url, "http://localhost/");
    this.lastActivity = env.now();
    this.state = {
      loading: true,
      storageReady: false,
      vaultExists: false,
      protected: true,
      unlocked: false,
      busy: false,
      passphrase: "",
      repeat: "",
      errorText: "",
      statusText: "",
      theme: "light",
      closing: false,
      curtain: false,
      curtainMessage: "",
      openingNoteWindow: this.url.searchParams.has("vanta-window"),
      prompt: null,
      restore: closedRestore,
      vault: null,
    };
  }

  // ------------------------------------------------------------------ store

  getState = (): ShellState => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  private set(patch: Partial<ShellState>): void {
    this.state = { ...this.state, ...patch };
    for (const l of this.listeners) l();
  }

  /** The opened vault (sealed text, key, salt); exposed for tests and adapters. */
  get vaultStore(): VaultStore | null {
    return this.store;
  }

  get windowSession(): WindowSession | null {
    return this.session;
  }

  // -------------------------------------------------------------- start-up

  async start(): Promise<void> {
    // Mounting twice (a development double render) must not open a second store.
    if (this.started) return;
    this.started = true;
    const notice = this.env.takeNotice?.() ?? null;
    if (notice) this.set({ statusText: notice });
    try {
      const storage = await this.env.openStorage();
      this.store = new VaultStore({
        storage,
        kind: this.env.kind,
        open: this.env.open,
        crypto: this.env.crypto,
        locks: this.env.locks,
      });
      this.store.onCompactionDue = () => {
        this.compactionDue = true;
      };
      const stored = await this.store.readStored();
      this.saltHint = stored === null ? null : saltHint(stored.text);
      this.set({ vaultExists: stored !== null, storageReady: true });
      const token = this.url.searchParams.get("vanta-window");
      if (token !== null) {
        await this.receiveVault(token);
        this.set({ loading: false });
        return;
      }
      const access = stored === null ? null : await this.store.readDeviceAccess();
      // The loading screen stays through an automatic unlock: no lock screen flashes by.
      // It opens what was just read: the stored text is read and parsed once.
      if (stored === null || access !== null) await this.unlock(true, { stored, access });
      this.set({ loading: false });
    } catch {
      // Unlock and the hand-over report their own failures; what reaches here is the
      // database failing to open or to read ("current" or "device-access").
      this.set({ loading: false, openingNoteWindow: false, errorText: MSG.storageUnavailable });
    }
  }

  // --------------------------------------------------------- unlock/create

  setField(field: "passphrase" | "repeat", value: string): void {
    this.set({ [field]: value } as Pick<ShellState, typeof field>);
  }

  /** `read`: the stored vault and device access the caller has just read, so they are not read again. */
  async unlock(
    auto: boolean,
    read?: { stored: StoredVault | null; access: DeviceAccess | null },
  ): Promise<void> {
    const store = this.store;
    if (!store) return;
    this.set({ busy: true, errorText: "" });
    const generation = ++this.generation;
    const { passphrase, repeat } = this.state;
    let existed = false;
    try {
      // Typed passphrase: the key derivation runs while the vault is read again.
      const keyFor = earlyKey(auto || read ? null : this.saltHint, (salt) =>
        deriveVaultKey(passphrase, salt, this.env.crypto),
      );
      const stored = read ? read.stored : await store.readStored();
      let content: VaultContent;
      if (stored !== null) {
        existed = true;
        const envelope = parseEnvelope(stored.text, this.env.kind);
        const access = auto ? (read ? read.access : await store.readDeviceAccess()) : null;
        const useDevice = access !== null && access.salt === envelope.salt;
        const key = useDevice ? access.key : await keyFor(envelope.salt);
        const opened = await store.prepare(stored, key, envelope);
        this.set({ protected: !useDevice });
        if (this.overtaken(generation, auto)) return;
        opened.hold();
        content = opened.content;
      } else {
        if (!auto && passphrase !== repeat) throw new Error(MSG.mismatch);
        const seed = this.env.seed();
        const made = await store.create(auto ? null : passphrase, seed);
        this.set({ protected: !auto, vaultExists: true });
        if (this.overtaken(generation, auto)) return;
        store.hold({
          sealed: made.sealed,
          version: made.version,
          key: made.key,
          salt: made.salt,
          content: seed,
        });
        content = seed;
      }
      this.takeTheme(content);
      const sessionId = this.url.searchParams.get("vanta-session");
      if (isLowerUuid(sessionId)) this.joinSession(sessionId);
      this.lastActivity = this.env.now();
      this.set({
        unlocked: true,
        vault: {
          content,
          save: store.save,
          primeSave: store.primeSave,
          access: store.access,
          initialNote: this.url.searchParams.get("vanta-note"),
        },
      });
      this.env.persist();
    } catch (error) {
      store.drop();
      this.set({
        vault: null,
        errorText: existed ? MSG.unlockFailed : messageOf(error) || MSG.createFailed,
      });
    } finally {
      this.set({ passphrase: "", repeat: "", busy: false });
    }
  }

  /** A lock or newer unlock started meanwhile, or the window is hidden: drop this result. */
  private overtaken(generation: number, auto: boolean): boolean {
    if (generation !== this.generation) return true;
    if (this.env.isHidden()) {
      if (auto) this.autoDroppedHidden = true;
      return true;
    }
    return false;
  }

  private takeTheme(content: VaultContent): void {
    const theme = themeOf(content.prefs?.["theme"]);
    this.env.applyTheme(theme);
    this.set({ theme });
  }

  // -------------------------------------------------------- window session

  private sessionCallbacks() {
    return {
      refresh: () => this.workspace?.refresh(),
      prepare: () => this.prepareForPeer(),
      locked: () => this.lock(true),
      aborted: (message: string) => {
        if (this.state.curtain) this.set({ curtainMessage: message });
      },
    };
  }

  /** Joins (or creates) a window session and keeps its id in the address for reloads. */
  joinSession(id: string): WindowSession {
    if (this.session && this.session.id === id && !this.session.closed) return this.session;
    const hasLocks =
      this.env.locks !== undefined ? this.env.locks !== null : Boolean(globalThis.navigator?.locks);
    if (!hasLocks) throw new Error(NO_COORDINATION);
    this.session?.dispose();
    const session = new WindowSession(id, this.sessionCallbacks(), this.env.sessionPlatform, this.env.kind);
    this.session = session;
    this.store?.attachSession(session);
    this.url.searchParams.set("vanta-session", id);
    this.env.replaceUrl(this.url.toString());
    return session;
  }

  private async prepareForPeer(): Promise<void> {
    this.set({ curtain: true, curtainMessage: "", errorText: "" });
    try {
      await this.workspace?.flush();
    } catch (error) {
      this.set({ curtainMessage: messageOf(error) || MSG.lockSaveFailed });
      throw error;
    }
  }

  /** A note window's start: take the vault handed over by the window that opened it. */
  private async receiveVault(token: string): Promise<void> {
    const store = this.store!;
    const generation = this.generation;
    try {
      await receiveNoteWindow({
        token,
        vault: store,
        kind: this.env.kind,
        platform: this.env.sessionPlatform,
        isCurrent: () => generation === this.generation,
        accept: (received) => this.acceptReceived(received),
      });
    } catch (error) {
      this.leaveSession();
      this.set({ unlocked: false, vault: null, openingNoteWindow: false, errorText: messageOf(error) });
    }
  }

  private async acceptReceived(received: ReceivedVault): Promise<string> {
    const store = this.store!;
    const session = this.joinSession(received.cohort);
    for (const member of received.members) session.expectPeer(member);
    this.url.searchParams.delete("vanta-window");
    this.url.searchParams.set("vanta-note", received.note);
    this.env.replaceUrl(this.url.toString());
    this.takeTheme(received.content);
    this.lastActivity = this.env.now();
    this.set({
      protected: received.protected,
      unlocked: true,
      openingNoteWindow: false,
      loading: false,
      vault: {
        content: received.content,
        save: store.save,
        primeSave: store.primeSave,
        access: store.access,
        initialNote: received.note,
      },
    });
    await (this.env.nextFrame?.() ?? Promise.resolve());
    const workspace = await this.waitForWorkspace();
    await workspace.whenReady();
    return session.client;
  }

  private waitForWorkspace(): Promise<WorkspaceController> {
    if (this.workspace) return Promise.resolve(this.workspace);
    return new Promise((resolve) => this.workspaceWaiters.push(() => resolve(this.workspace!)));
  }

  private leaveSession(): void {
    this.session?.dispose();
    this.session = null;
    this.store?.attachSession(null);
  }

  /** Opens a note window for a record and hands it the unlocked vault. */
  openWindow(recordId: string): Promise<void> {
    const opening = (async () => {
      await this.workspace?.flush();
      const store = this.store;
      // Busy covers a re-key or restore under way: a window opened now would get a key that is about to go.
      if (this.state.curtain || this.state.busy || !store || store.key === null || store.salt === null) {
        throw new Error(NO_NOTE_WINDOW);
      }
      const session =
        this.session && !this.session.closed
          ? this.session
          : this.joinSession(this.env.sessionPlatform?.uuid() ?? globalThis.crypto.randomUUID());
      const client = await handOver(
        { cohort: session.id, key: store.key, salt: store.salt, note: recordId, members: session.members() },
        {
          kind: this.env.kind,
          platform: this.env.sessionPlatform,
          hasLocks: this.env.locks !== undefined ? this.env.locks !== null : undefined,
          openWindow: this.env.openWindow,
        },
      );
      session.expectPeer(client);
    })();
    return this.trackOpening(opening);
  }

  /** Locks and re-keys wait for openings still running. */
  trackOpening<T>(opening: Promise<T>): Promise<T> {
    this.pendingOpenings.add(opening);
    const done = () => this.pendingOpenings.delete(opening);
    opening.then(done, done);
    return opening;
  }

  private async waitForOpenings(): Promise<void> {
    await Promise.allSettled([...this.pendingOpenings]);
  }

  // ------------------------------------------------------------------ lock

  /** `notice`: the status line the lock screen shows afterwards (kept across the reload). */
  async lock(force = false, notice?: string): Promise<void> {
    if (this.state.curtain && !force) return;
    this.generation += 1;
    if (!this.state.unlocked) {
      this.store?.drop();
      this.set({ passphrase: "", repeat: "", ...(notice ? { statusText: notice } : {}) });
      return;
    }
    this.set({ curtain: true, curtainMessage: "", errorText: "" });
    this.cancelPrompt();
    try {
      if (!force) {
        await this.waitForOpenings();
        await this.session?.flushPeers();
        await this.workspace?.flush();
        await this.compactQuietly();
        this.session?.lock();
      }
    } catch (error) {
      const message = messageOf(error) || MSG.lockSaveFailed;
      this.set({ curtainMessage: message });
      this.session?.abort(message);
      return;
    }
    this.store?.drop();
    this.restoreFile = null;
    this.set({ passphrase: "", repeat: "", restore: { ...this.state.restore, passphrase: "" } });
    this.env.reload(notice);
  }

  /** The curtain's "Return to your draft". */
  returnToDraft(): void {
    this.set({ curtain: false, curtainMessage: "" });
  }

  /** The rail's lock entry: lock when protected, otherwise set protection up (which locks). */
  async lockOrProtect(): Promise<void> {
    if (this.state.protected) return this.lock(false);
    try {
      await this.setProtection(true);
    } catch (error) {
      this.set({ errorText: messageOf(error) || MSG.protectOnFailed });
    }
  }

  // ------------------------------------------------------ window events

  /** Any key or pointer press. */
  activity(): void {
    this.lastActivity = this.env.now();
  }

  onKeyDown(event: {
    key: string;
    ctrlKey: boolean;
    metaKey: boolean;
    shiftKey: boolean;
    altKey?: boolean;
    preventDefault(): void;
  }): void {
    this.activity();
    if (!isLockShortcut(event)) return;
    if (!this.state.unlocked || !this.state.protected) return;
    event.preventDefault();
    void this.lock(false);
  }

  /** Run every second. */
  idleTick(): void {
    const { protected: isProtected, unlocked, curtain, busy } = this.state;
    const quiet = this.env.now() - this.lastActivity;
    if (isProtected && unlocked && quiet >= IDLE_LIMIT_MS) {
      void this.lock(false);
      return;
    }
    // Compaction writes the whole vault, which blocks some engines' pages for a while:
    // only after a pause in input, never while a person is typing.
    const store = this.store;
    if (!unlocked || curtain || busy || this.compacting || !store || !store.compactionWanted) return;
    if (quiet >= COMPACT_IDLE_MS || (this.compactionDue && quiet >= COMPACT_DUE_PAUSE_MS)) {
      this.compacting = true;
      this.compactionDue = false;
      void store
        .compact()
        .catch((error: unknown) => this.set({ errorText: messageOf(error) }))
        .finally(() => {
          this.compacting = false;
        });
    }
  }

  /** Folds the journal into a new base before the window goes; a failure keeps the journal, which still opens. */
  private async compactQuietly(): Promise<void> {
    try {
      await this.store?.compact();
    } catch {
      // Nothing is lost: the base and its journal stay as they were.
    }
  }

  async visibilityChanged(): Promise<void> {
    if (!this.env.isHidden()) {
      if (this.autoDroppedHidden && !this.state.unlocked && !this.state.busy) {
        this.autoDroppedHidden = false;
        await this.unlock(true);
      }
      return;
    }
    if (!this.state.unlocked) return;
    if (this.state.protected) {
      await this.lock(false);
      return;
    }
    try {
      await this.workspace?.flush();
    } catch (error) {
      this.set({ errorText: messageOf(error) || MSG.hiddenSaveFailed });
    }
  }

  pageHidden(): void {
    this.leaveSession();
    this.store?.drop();
  }

  /**
   * A page brought back from the back/forward cache has no key since "pagehide":
   * start again rather than show a workspace whose saves would all fail.
   */
  pageRestored(): void {
    this.env.reload();
  }

  async closeRequest(): Promise<void> {
    if (this.state.closing) return;
    this.set({ closing: true });
    try {
      if (this.state.unlocked) {
        await this.workspace?.flush();
        await this.compactQuietly();
      }
      const closing = this.env.closeWindow();
      if (closing) {
        await closing;
      } else {
        // No host to close the window: don't leave the workspace inert for good.
        this.set({ closing: false });
      }
    } catch {
      this.set({ closing: false, errorText: MSG.closeFailed });
    }
  }

  /** "vanta-theme" from the workspace when another window's reload brings a new theme. */
  themeEvent(detail: unknown): void {
    if (detail !== "light" && detail !== "dark") return;
    this.env.applyTheme(detail);
    this.set({ theme: detail });
  }

  // ------------------------------------------------------------ workspace

  attachWorkspace(controller: WorkspaceController | null): void {
    this.workspace = controller;
    if (controller) {
      const waiters = this.workspaceWaiters;
      this.workspaceWaiters = [];
      for (const w of waiters) w();
    }
  }

  async showSettings(): Promise<void> {
    await this.workspace?.showSettings();
  }

  async toggleTheme(): Promise<void> {
    const theme: Theme = this.state.theme === "dark" ? "light" : "dark";
    this.env.applyTheme(theme);
    this.set({ theme });
    if (!this.state.unlocked) return;
    try {
      await this.workspace?.saveTheme?.(theme);
    } catch (error) {
      // The theme still shows; the preference is written again by the next save.
      this.set({ errorText: messageOf(error) });
    }
  }

  // ---------------------------------------------------------- protection

  async setProtection(on: boolean): Promise<void> {
    const store = this.store;
    if (!on) {
      if (!store || store.key === null || !store.known) return;
      await this.workspace?.flush();
      await store.storeDeviceAccess();
      this.set({ protected: false });
      return;
    }
    if (!store) return;
    const passphrase = await this.requestPassphrase(MSG.protectPromptTitle);
    if (passphrase === null) return;
    this.set({ busy: true });
    try {
      await this.workspace?.flush();
      await this.waitForOpenings();
      await this.session?.flushPeers();
      await store.rekey(passphrase);
      this.set({ protected: true });
      this.session?.lock();
      await this.lock(true);
    } catch (error) {
      this.session?.abort(MSG.protectAbort);
      throw error;
    } finally {
      this.set({ busy: false });
    }
  }

  // --------------------------------------------------------------- prompt

  /** Opens the passphrase prompt; resolves to the passphrase or null when cancelled. */
  requestPassphrase(title: string): Promise<string | null> {
    this.cancelPrompt();
    return new Promise((resolve) => {
      this.promptResolve = resolve;
      this.set({ prompt: { id: ++this.promptSeq, title } });
    });
  }

  answerPrompt(value: string | null): void {
    const resolve = this.promptResolve;
    this.promptResolve = null;
    this.set({ prompt: null });
    resolve?.(value);
  }

  cancelPrompt(): void {
    if (this.promptResolve || this.state.prompt) this.answerPrompt(null);
  }

  // --------------------------------------------------------------- backup

  private backupContext(store: VaultStore): RestoreContext {
    const ctx: BackupContext = {
      vault: store,
      kind: this.env.kind,
      isProtected: () => this.state.protected,
      refresh: async () => this.workspace?.refresh(),
      flush: async () => this.workspace?.flush(),
      requestPassphrase: (title) => this.requestPassphrase(title),
      setStatus: (text) => this.set({ statusText: text }),
      download: (name, text) => this.env.download(name, text),
      now: () => new Date(this.env.now()),
      crypto: this.env.crypto,
    };
    return {
      ...ctx,
      isUnlocked: () => this.state.unlocked,
      openings: () => this.waitForOpenings(),
      session: () => this.session,
      markExists: () => this.set({ vaultExists: true }),
      lock: (notice) => void this.lock(true, notice),
    };
  }

  /** Returns the text that tells where the backup went. */
  async exportBackup(announce = true): Promise<string> {
    if (!this.store) return "";
    return exportBackup(this.backupContext(this.store), announce);
  }

  /** The workspace command "Back up": failures go to the shell's error line. */
  async backupCommand(): Promise<void> {
    try {
      await this.exportBackup(true);
    } catch (error) {
      this.set({ errorText: messageOf(error) });
    }
  }

  // -------------------------------------------------------------- restore

  toggleRestore(): void {
    if (this.state.restore.open) this.closeRestore();
    else this.openRestore();
  }

  openRestore(): void {
    this.restoreFile = null;
    this.set({ restore: { ...closedRestore, open: true } });
  }

  closeRestore(): void {
    if (this.state.busy) return;
    this.restoreFile = null;
    this.set({ restore: closedRestore });
  }

  setRestoreFile(file: RestoreFile | null): void {
    this.restoreFile = file;
    this.set({ restore: { ...this.state.restore, fileName: file?.name ?? "" } });
  }

  setRestoreField(patch: Partial<Pick<RestoreState, "passphrase" | "confirmed">>): void {
    this.set({ restore: { ...this.state.restore, ...patch } });
  }

  async restoreBackup(): Promise<void> {
    const store = this.store;
    const file = this.restoreFile;
    const { restore } = this.state;
    if (!store || !file || !restore.confirmed || this.state.busy) return;
    this.set({ busy: true, errorText: "" });
    try {
      await restoreBackup(this.backupContext(store), { file, passphrase: restore.passphrase });
      this.restoreFile = null;
      this.set({ restore: closedRestore });
    } catch {
      this.set({ errorText: MSG.restoreFailed });
    } finally {
      this.set({ busy: false, restore: { ...this.state.restore, passphrase: "" } });
    }
  }
}
