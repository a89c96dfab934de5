// Window sessions: the windows that share one unlocked vault talk over one
// BroadcastChannel. Heartbeats tell who is alive, "changed" makes the others reload,
// and the save round plus "lock" make every window save before any of them locks.
//
//   const session = new WindowSession(id, { refresh, prepare, locked, aborted });
//   vault.attachSession(session);
//   await session.flushPeers();   // every live peer saved its drafts
//   session.lock();               // then everyone locks
//   session.dispose();            // "pagehide" or moving to another session
import { messageOf } from "../store/engine/op-error";

const ID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/;

/** Ids are lower-case UUIDs; anything else is not an id. */
export function isId(value: unknown): value is string {
  return typeof value === "string" && ID.test(value);
}

export const HEARTBEAT_MS = 1_000;
export const PEER_LIVE_MS = 6_000;
export const ROUND_MS = 10_000;

export const SESSION_CLOSED = "Window session closed";
export const PEER_REFUSED = "Another window could not save its draft";
export const PEER_ABORTED = "Another window could not save. Return to your draft.";
export const PEER_SILENT = "A note window did not respond. Return to your draft and try again.";

/** The part of BroadcastChannel the sessions use. */
export interface ChannelLike {
  postMessage(message: unknown): void;
  close(): void;
  onmessage: ((event: MessageEvent) => void) | null;
}

/** Platform facilities, injected so the protocol runs under test without globals. */
export interface SessionPlatform {
  channel(name: string): ChannelLike;
  uuid(): string;
  now(): number;
  setInterval(fn: () => void, ms: number): unknown;
  clearInterval(handle: unknown): void;
  setTimeout(fn: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

export function browserPlatform(): SessionPlatform {
  return {
    channel: (name) => new BroadcastChannel(name) as ChannelLike,
    uuid: () => globalThis.crypto.randomUUID(),
    now: () => Date.now(),
    setInterval: (fn, ms) => globalThis.setInterval(fn, ms),
    clearInterval: (handle) => globalThis.clearInterval(handle as ReturnType<typeof setInterval>),
    setTimeout: (fn, ms) => globalThis.setTimeout(fn, ms),
    clearTimeout: (handle) => globalThis.clearTimeout(handle as ReturnType<typeof setTimeout>),
  };
}

/** The app shell's callbacks. */
export interface SessionOptions {
  /** Another window wrote the vault: read it in. */
  refresh(): unknown;
  /** Save drafts now (the lock curtain goes up); a failure refuses the round. */
  prepare(): unknown;
  /** Lock now. */
  locked(): unknown;
  /** The collective action failed. */
  aborted(error: string): unknown;
}

export type SessionMessageType =
  "hello" | "heartbeat" | "bye" | "changed" | "prepare" | "prepared" | "refused" | "lock" | "abort";

interface Round {
  left: Set<string>;
  ok: () => void;
  fail: (error: Error) => void;
  timer: unknown;
}

export function sessionChannelName(kind: string, id: string): string {
  return `vanta-${kind}-session-${id}`;
}

export class WindowSession {
  readonly id: string;
  readonly client: string;
  readonly peers = new Map<string, number>();
  closed = false;
  preparation: Promise<unknown> | null = null;
  private readonly channel: ChannelLike;
  private readonly timer: unknown;
  private readonly pending = new Map<string, Round>();

  constructor(
    id: string,
    private readonly options: SessionOptions,
    private readonly platform: SessionPlatform = browserPlatform(),
    kind = "money",
  ) {
    if (!isId(id)) throw new Error("Invalid window session");
    this.id = id;
    this.client = platform.uuid();
    this.channel = platform.channel(sessionChannelName(kind, id));
    this.channel.onmessage = (event) => this.receive(event.data);
    this.send("hello");
    this.timer = platform.setInterval(() => this.send("heartbeat"), HEARTBEAT_MS);
  }

  send(type: SessionMessageType, extra: Record<string, unknown> = {}): void {
    if (this.closed) return;
    try {
      this.channel.postMessage({ type, client: this.client, ...extra });
    } catch {
      // A closed channel: the session is going away anyway.
    }
  }

  /** This window first, then every peer it knows. */
  members(): string[] {
    return [this.client, ...this.peers.keys()];
  }

  expectPeer(id: unknown): void {
    if (isId(id) && id !== this.client) this.peers.set(id, this.platform.now());
  }

  changed(): void {
    this.send("changed");
  }

  lock(): void {
    this.send("lock");
  }

  abort(error: string): void {
    this.send("abort", { error });
  }

  /** Peers heard within the last six seconds. */
  livePeers(): string[] {
    const now = this.platform.now();
    return [...this.peers].filter(([, heard]) => now - heard <= PEER_LIVE_MS).map(([id]) => id);
  }

  /** The save round: resolves when every live peer has saved, fails at the first refusal or silence. */
  flushPeers(): Promise<void> {
    if (this.closed) return Promise.reject(new Error(SESSION_CLOSED));
    const peers = this.livePeers();
    if (peers.length === 0) return Promise.resolve();
    const request = this.platform.uuid();
    return new Promise<void>((resolve, reject) => {
      const settle = () => {
        const round = this.pending.get(request);
        if (round) this.platform.clearTimeout(round.timer);
        this.pending.delete(request);
      };
      const timer = this.platform.setTimeout(() => {
        this.pending.delete(request);
        reject(new Error(PEER_SILENT));
      }, ROUND_MS);
      this.pending.set(request, {
        left: new Set(peers),
        ok: () => {
          settle();
          resolve();
        },
        fail: (error) => {
          settle();
          reject(error);
        },
        timer,
      });
      this.send("prepare", { request });
    });
  }

  dispose(): void {
    if (this.closed) return;
    this.send("bye");
    this.closed = true;
    this.platform.clearInterval(this.timer);
    const rounds = [...this.pending.values()];
    this.pending.clear();
    for (const round of rounds) {
      this.platform.clearTimeout(round.timer);
      round.fail(new Error(SESSION_CLOSED));
    }
    try {
      this.channel.close();
    } catch {
      // Already closed.
    }
  }

  /** Handles one message from the session channel. */
  receive(data: unknown): void {
    if (this.closed || typeof data !== "object" || data === null) return;
    const message = data as Record<string, unknown>;
    const sender = message.client;
    if (!isId(sender) || sender === this.client) return;
    this.peers.set(sender, this.platform.now());
    switch (message.type) {
      case "hello":
        this.send("heartbeat");
        break;
      case "bye":
        this.peers.delete(sender);
        break;
      case "changed":
        void Promise.resolve()
          .then(() => this.options.refresh())
          .catch(() => undefined);
        break;
      case "prepare": {
        const request = message.request;
        if (!isId(request)) break;
        const preparation = Promise.resolve().then(() => this.options.prepare());
        this.preparation = preparation;
        preparation.then(
          () => this.send("prepared", { request }),
          (error: unknown) => this.send("refused", { request, error: messageOf(error) }),
        );
        break;
      }
      case "prepared":
      case "refused": {
        const round = typeof message.request === "string" ? this.pending.get(message.request) : undefined;
        if (!round) break;
        if (message.type === "refused") {
          const text =
            typeof message.error === "string" && message.error !== "" ? message.error : PEER_REFUSED;
          round.fail(new Error(text));
        } else {
          round.left.delete(sender);
          if (round.left.size === 0) round.ok();
        }
        break;
      }
      case "lock": {
        const waited = (this.preparation ?? Promise.resolve()).catch(() => undefined);
        void waited.then(() => this.options.locked()).catch(() => undefined);
        break;
      }
      case "abort": {
        const text = typeof message.error === "string" && message.error !== "" ? message.error : PEER_ABORTED;
        void Promise.resolve()
          .then(() => this.options.aborted(text))
          .catch(() => undefined);
        break;
      }
      default:
        break;
    }
  }
}
