// The shell's side of the window sessions: joining one (its id kept in the address for a
// reload), leaving it, handing the unlocked vault to a new note window, and the openings still
// running that a lock or a re-key waits for.
import { handOver } from "../handover";
import { WindowSession, type SessionOptions, type SessionPlatform } from "../session";
import type { VaultStore } from "../vault-store";

const NO_COORDINATION = "This system cannot coordinate note windows";

export interface WindowSessionsEnv {
  readonly kind: string;
  readonly locks?: LockManager | null;
  readonly sessionPlatform?: SessionPlatform;
  readonly openWindow?: (token: string) => Promise<unknown>;
  replaceUrl(url: string): void;
}

export class ShellWindows {
  private current: WindowSession | null = null;
  private readonly openings = new Set<Promise<unknown>>();

  constructor(
    private readonly env: WindowSessionsEnv,
    /** The page's address; the session id is kept in it. */
    private readonly url: URL,
    private readonly store: () => VaultStore | null,
    private readonly callbacks: SessionOptions,
  ) {}

  get session(): WindowSession | null {
    return this.current;
  }

  /** Joins (or creates) a window session and keeps its id in the address for reloads. */
  join(id: string): WindowSession {
    if (this.current && this.current.id === id && !this.current.closed) return this.current;
    const hasLocks =
      this.env.locks !== undefined ? this.env.locks !== null : Boolean(globalThis.navigator?.locks);
    if (!hasLocks) throw new Error(NO_COORDINATION);
    this.current?.dispose();
    const session = new WindowSession(id, this.callbacks, this.env.sessionPlatform, this.env.kind);
    this.current = session;
    this.store()?.attachSession(session);
    this.url.searchParams.set("vanta-session", id);
    this.env.replaceUrl(this.url.toString());
    return session;
  }

  leave(): void {
    this.current?.dispose();
    this.current = null;
    this.store()?.attachSession(null);
  }

  /** Hands the vault's key to a new window for a record; the session is joined or made first. */
  async handTo(recordId: string, key: CryptoKey, salt: string): Promise<void> {
    const session =
      this.current && !this.current.closed
        ? this.current
        : this.join(this.env.sessionPlatform?.uuid() ?? globalThis.crypto.randomUUID());
    const client = await handOver(
      { cohort: session.id, key, salt, note: recordId, members: session.members() },
      {
        kind: this.env.kind,
        platform: this.env.sessionPlatform,
        hasLocks: this.env.locks !== undefined ? this.env.locks !== null : undefined,
        openWindow: this.env.openWindow,
      },
    );
    session.expectPeer(client);
  }

  /** Locks and re-keys wait for openings still running. */
  track<T>(opening: Promise<T>): Promise<T> {
    this.openings.add(opening);
    const done = () => this.openings.delete(opening);
    opening.then(done, done);
    return opening;
  }

  async settled(): Promise<void> {
    await Promise.allSettled([...this.openings]);
  }
}
