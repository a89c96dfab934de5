// The app shell's logic: start-up, unlock or create, lock, idle and hidden-window
// locks, the close request, password protection, theme, and backup export/restore.
// Browser facilities come in through `ShellEnv`, so all of it runs under Vitest in Node.
// Its pieces: the window's phase (shell-phase.ts), when it locks by itself (lock-policy.ts),
// the window sessions (window-sessions.ts), the passphrase prompt (passphrase-prompt.ts) and
// the restore dialog (restore-flow.ts).
import type { VaultContent } from "../../store/types";
import { exportBackup, restoreBackup, type BackupContext, type RestoreContext } from "../backup";
import { earlyKey } from "../early-key";
import { parseEnvelope, saltHint } from "../envelope";
import { receiveNoteWindow, type ReceivedVault } from "../handover";
import type { SessionPlatform, WindowSession } from "../session";
import { deriveVaultKey, type CryptoOptions } from "../vault-crypto";
import type { DeviceAccess, StoredVault, VaultStorage } from "../vault-db";
import { VaultStore } from "../vault-store";
import { isLowerUuid, themeOf, type Theme } from "./edition";
import { MSG } from "./messages";
import type { SaveOutcome } from "../../ui/download";
import type { UnlockedVault, WorkspaceController } from "./shell-types";
import { messageOf } from "../../store/engine/op-error";
import { idleDecision, takesLockKey, visibilityDecision, type LockKeyEvent } from "./lock-policy";
import { PassphrasePromptChannel, type PromptState } from "./passphrase-prompt";
import { CLOSED_RESTORE, RestoreFlow, type RestoreFile, type RestoreState } from "./restore-flow";
import { afterStart, phaseFlags, type PhaseFlags, type ShellPhase } from "./shell-phase";
import { ShellWindows } from "./window-sessions";

export type { RestoreFile } from "./restore-flow";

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

export interface ShellState extends PhaseFlags {
  /** Where the window is in its life; `loading`, `unlocked` and the rest are read from it. */
  phase: ShellPhase;
  storageReady: boolean;
  vaultExists: boolean;
  protected: boolean;
  /** An unlock, a re-key or a restore is running. */
  busy: boolean;
  passphrase: string;
  repeat: string;
  errorText: string;
  statusText: string;
  theme: Theme;
  closing: boolean;
  curtainMessage: string;
  prompt: PromptState | null;
  restore: RestoreState;
  /** Set while unlocked: what the workspace host opens. A new object means a new vault. */
  vault: UnlockedVault | null;
}

/** What the controller changes; the phase's flags follow from the phase. */
type ShellPatch = Partial<Omit<ShellState, keyof PhaseFlags>>;

const NO_NOTE_WINDOW = "Unlock the vault before opening a note window";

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
  private readonly windows: ShellWindows;
  private readonly prompt = new PassphrasePromptChannel((prompt) => this.set({ prompt }));
  private readonly restore = new RestoreFlow(
    () => this.state.restore,
    (restore) => this.set({ restore }),
  );
  /** An automatic unlock dropped because the window was hidden is retried when it shows. */
  private autoDroppedHidden = false;
  private url: URL;
  private started = false;
  /** The salt the start-up read showed: a passphrase unlock starts deriving from it. */
  private saltHint: string | null = null;

  constructor(private readonly env: ShellEnv) {
    this.url = new URL(env.url, "http://localhost/");
    this.lastActivity = env.now();
    this.windows = new ShellWindows(env, this.url, () => this.store, {
      refresh: () => this.workspace?.refresh(),
      prepare: () => this.prepareForPeer(),
      locked: () => this.lock(true),
      aborted: (message: string) => {
        if (this.state.curtain) this.set({ curtainMessage: message });
      },
    });
    const phase: ShellPhase = this.url.searchParams.has("vanta-window") ? "receiving" : "starting";
    this.state = {
      phase,
      ...phaseFlags(phase),
      storageReady: false,
      vaultExists: false,
      protected: true,
      busy: false,
      passphrase: "",
      repeat: "",
      errorText: "",
      statusText: "",
      theme: "light",
      closing: false,
      curtainMessage: "",
      prompt: null,
      restore: CLOSED_RESTORE,
      vault: null,
    };
  }

  // ------------------------------------------------------------------ store

  getState = (): ShellState => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  private set(patch: ShellPatch): void {
    const next = { ...this.state, ...patch };
    this.state = { ...next, ...phaseFlags(next.phase) };
    for (const l of this.listeners) l();
  }

  /** The opened vault (sealed text, key, salt); exposed for tests and adapters. */
  get vaultStore(): VaultStore | null {
    return this.store;
  }

  get windowSession(): WindowSession | null {
    return this.windows.session;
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
        this.set({ phase: afterStart(this.state.phase) });
        return;
      }
      const access = stored === null ? null : await this.store.readDeviceAccess();
      // The loading screen stays through an automatic unlock: no lock screen flashes by.
      // It opens what was just read: the stored text is read and parsed once.
      if (stored === null || access !== null) await this.unlock(true, { stored, access });
      this.set({ phase: afterStart(this.state.phase) });
    } catch {
      // Unlock and the hand-over report their own failures; what reaches here is the
      // database failing to open or to read ("current" or "device-access").
      this.set({ phase: afterStart(this.state.phase), errorText: MSG.storageUnavailable });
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
      if (isLowerUuid(sessionId)) this.windows.join(sessionId);
      this.lastActivity = this.env.now();
      this.set({
        phase: "unlocked",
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

  private async prepareForPeer(): Promise<void> {
    this.set({
      phase: this.state.unlocked ? "curtain" : this.state.phase,
      curtainMessage: "",
      errorText: "",
    });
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
      this.windows.leave();
      this.set({ phase: "locked", vault: null, errorText: messageOf(error) });
    }
  }

  private async acceptReceived(received: ReceivedVault): Promise<string> {
    const store = this.store!;
    const session = this.windows.join(received.cohort);
    for (const member of received.members) session.expectPeer(member);
    this.url.searchParams.delete("vanta-window");
    this.url.searchParams.set("vanta-note", received.note);
    this.env.replaceUrl(this.url.toString());
    this.takeTheme(received.content);
    this.lastActivity = this.env.now();
    this.set({
      protected: received.protected,
      phase: "unlocked",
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

  /** Opens a note window for a record and hands it the unlocked vault. */
  openWindow(recordId: string): Promise<void> {
    const opening = (async () => {
      await this.workspace?.flush();
      const store = this.store;
      // Busy covers a re-key or restore under way: a window opened now would get a key that is about to go.
      if (this.state.curtain || this.state.busy || !store || store.key === null || store.salt === null) {
        throw new Error(NO_NOTE_WINDOW);
      }
      await this.windows.handTo(recordId, store.key, store.salt);
    })();
    return this.windows.track(opening);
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
    this.set({ phase: "curtain", curtainMessage: "", errorText: "" });
    this.cancelPrompt();
    try {
      if (!force) {
        await this.windows.settled();
        await this.windows.session?.flushPeers();
        await this.workspace?.flush();
        await this.compactQuietly();
        this.windows.session?.lock();
      }
    } catch (error) {
      const message = messageOf(error) || MSG.lockSaveFailed;
      this.set({ curtainMessage: message });
      this.windows.session?.abort(message);
      return;
    }
    this.store?.drop();
    this.restore.forgetFile();
    this.set({ passphrase: "", repeat: "" });
    this.restore.forgetPassphrase();
    this.env.reload(notice);
  }

  /** The curtain's "Return to your draft". */
  returnToDraft(): void {
    this.set({ phase: this.state.curtain ? "unlocked" : this.state.phase, curtainMessage: "" });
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

  onKeyDown(event: LockKeyEvent & { preventDefault(): void }): void {
    this.activity();
    if (!takesLockKey(event, this.state)) return;
    event.preventDefault();
    void this.lock(false);
  }

  /** Run every second. */
  idleTick(): void {
    const store = this.store;
    const decision = idleDecision({
      ...this.state,
      quiet: this.env.now() - this.lastActivity,
      compacting: this.compacting,
      compactionWanted: store?.compactionWanted ?? false,
      compactionDue: this.compactionDue,
    });
    if (decision === "lock") {
      void this.lock(false);
      return;
    }
    if (decision === "compact" && store) {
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
    const decision = visibilityDecision({
      ...this.state,
      hidden: this.env.isHidden(),
      autoUnlockDropped: this.autoDroppedHidden,
    });
    if (decision === "retry-unlock") {
      this.autoDroppedHidden = false;
      await this.unlock(true);
      return;
    }
    if (decision === "lock") await this.lock(false);
    if (decision !== "save") return;
    try {
      await this.workspace?.flush();
    } catch (error) {
      this.set({ errorText: messageOf(error) || MSG.hiddenSaveFailed });
    }
  }

  pageHidden(): void {
    this.windows.leave();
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
      await this.windows.settled();
      await this.windows.session?.flushPeers();
      await store.rekey(passphrase);
      this.set({ protected: true });
      this.windows.session?.lock();
      await this.lock(true);
    } catch (error) {
      this.windows.session?.abort(MSG.protectAbort);
      throw error;
    } finally {
      this.set({ busy: false });
    }
  }

  // --------------------------------------------------------------- prompt

  /** Opens the passphrase prompt; resolves to the passphrase or null when cancelled. */
  requestPassphrase(title: string): Promise<string | null> {
    return this.prompt.request(title, this.state.prompt !== null);
  }

  answerPrompt(value: string | null): void {
    this.prompt.answer(value);
  }

  cancelPrompt(): void {
    this.prompt.cancel(this.state.prompt !== null);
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
      openings: () => this.windows.settled(),
      session: () => this.windows.session,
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
    this.restore.toggle();
  }

  openRestore(): void {
    this.restore.open();
  }

  closeRestore(): void {
    if (this.state.busy) return;
    this.restore.close();
  }

  setRestoreFile(file: RestoreFile | null): void {
    this.restore.setFile(file);
  }

  setRestoreField(patch: Partial<Pick<RestoreState, "passphrase" | "confirmed">>): void {
    this.restore.setField(patch);
  }

  async restoreBackup(): Promise<void> {
    const store = this.store;
    const request = this.restore.request();
    if (!store || !request || this.state.busy) return;
    this.set({ busy: true, errorText: "" });
    try {
      await restoreBackup(this.backupContext(store), request);
      this.restore.close();
    } catch {
      this.set({ errorText: MSG.restoreFailed });
    } finally {
      this.set({ busy: false });
      this.restore.forgetPassphrase();
    }
  }
}
