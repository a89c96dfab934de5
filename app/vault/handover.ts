// Key handover: a window opens another and hands it the unlocked vault key (a
// non-extractable key object, cloned by the platform), the salt and its session,
// over a one-shot channel named after a fresh token.
//
//   // opener
//   const client = await handOver({ cohort, key, salt, note, members }, { openWindow: openNoteWindow });
//   session.expectPeer(client);
//   // new window (its URL carries "vanta-window")
//   await receiveNoteWindow({ token, vault, isCurrent, accept });
import { openNoteWindow } from "../bridge";
import { isVaultKey } from "./vault-crypto";
import type { VaultStore } from "./vault-store";
import type { VaultContent } from "../store/types";
import { browserPlatform, isId, type ChannelLike, type SessionPlatform } from "./session";
import { messageOf } from "../store/engine/op-error";

export const HANDOVER_MS = 15_000;
export const CONNECT_MS = 12_000;

export const NO_LOCKS_FOR_WINDOW = "This system cannot coordinate note windows.";
export const CANNOT_SHARE = "This system cannot securely share the unlocked vault.";
export const CANNOT_OPEN_SHARED = "This system cannot securely open another unlocked window.";
export const NOT_FINISHED = "The new window did not finish opening. Your tab is still here.";
export const INVALID_NOTE_WINDOW = "Invalid note window";
export const NO_CONNECTION = "Could not connect to the original window. Close this window and try again.";
export const VAULT_GONE = "The vault is no longer available";
export const LOCKED_WHILE_OPENING = "This window locked before it finished opening";

export interface Bootstrap {
  cohort: string;
  key: CryptoKey;
  salt: string;
  note: string;
  members: string[];
}

export function handoverChannelName(kind: string, token: string): string {
  return `vanta-${kind}-window-${token}`;
}

export interface HandOverOptions {
  kind?: string;
  platform?: SessionPlatform;
  /** Web Locks present: sessions cannot be coordinated without them. */
  hasLocks?: boolean;
  /** Asks the host (or the browser) for the new window carrying the token. */
  openWindow?: (token: string) => Promise<unknown>;
  /** A check of the key before it is posted; defaults to the real one. */
  isKey?: (value: unknown) => boolean;
}

/** Opener side: resolves with the new window's client id once it reports ready. */
export async function handOver(bootstrap: Bootstrap, options: HandOverOptions = {}): Promise<string> {
  const hasLocks = options.hasLocks ?? Boolean(globalThis.navigator?.locks);
  if (!hasLocks) throw new Error(NO_LOCKS_FOR_WINDOW);
  const platform = options.platform ?? browserPlatform();
  const kind = options.kind ?? "money";
  const token = platform.uuid();
  const channel = platform.channel(handoverChannelName(kind, token));
  let timer: unknown;
  try {
    const result = new Promise<string>((resolve, reject) => {
      timer = platform.setTimeout(() => reject(new Error(NOT_FINISHED)), HANDOVER_MS);
      let welcomed = false;
      channel.onmessage = (event) => {
        const message = event.data as { type?: unknown; client?: unknown } | null;
        if (typeof message !== "object" || message === null) return;
        if (message.type === "hello" && !welcomed) {
          welcomed = true;
          try {
            channel.postMessage({ type: "welcome", bootstrap });
          } catch {
            try {
              channel.postMessage({ type: "error", error: CANNOT_SHARE });
            } catch {
              // The new window then runs into its own time limit.
            }
            reject(new Error(CANNOT_OPEN_SHARED));
          }
        } else if (message.type === "ready" && isId(message.client)) {
          resolve(message.client);
        }
      };
    });
    const opening = Promise.resolve().then(() =>
      (options.openWindow ?? ((t: string) => openNoteWindow(t)))(token),
    );
    opening.catch(() => undefined);
    // The window request's own failure (e.g. the host's window limit) ends the opening at once.
    await Promise.race([result, opening.then(() => result)]);
    return await result;
  } finally {
    platform.clearTimeout(timer);
    channel.onmessage = null;
    channel.close();
  }
}

/** A welcome is taken only with a session id and a usable, non-extractable AES-GCM key. */
export function acceptableBootstrap(
  value: unknown,
  isKey: (v: unknown) => boolean = isVaultKey,
): value is Bootstrap {
  if (typeof value !== "object" || value === null) return false;
  const b = value as Partial<Bootstrap>;
  return isId(b.cohort) && isKey(b.key);
}

export interface HandoverLink {
  bootstrap: Promise<Bootstrap>;
  /** Reports this window's client id in the session to the opener. */
  ready(client: string): void;
  close(): void;
}

/** New-window side, step one: connect and wait for the welcome. */
export function connectHandover(
  token: string,
  options: { kind?: string; platform?: SessionPlatform; isKey?: (v: unknown) => boolean } = {},
): HandoverLink {
  if (!isId(token)) {
    return {
      bootstrap: Promise.reject(new Error(INVALID_NOTE_WINDOW)),
      ready: () => undefined,
      close: () => undefined,
    };
  }
  const platform = options.platform ?? browserPlatform();
  const channel: ChannelLike = platform.channel(handoverChannelName(options.kind ?? "money", token));
  let timer: unknown;
  let closed = false;
  const bootstrap = new Promise<Bootstrap>((resolve, reject) => {
    timer = platform.setTimeout(() => reject(new Error(NO_CONNECTION)), CONNECT_MS);
    channel.onmessage = (event) => {
      const message = event.data as { type?: unknown; bootstrap?: unknown; error?: unknown } | null;
      if (typeof message !== "object" || message === null) return;
      if (message.type === "welcome" && acceptableBootstrap(message.bootstrap, options.isKey)) {
        platform.clearTimeout(timer);
        resolve(message.bootstrap);
      } else if (message.type === "error") {
        platform.clearTimeout(timer);
        reject(new Error(typeof message.error === "string" && message.error ? message.error : CANNOT_SHARE));
      }
    };
  });
  bootstrap.catch(() => undefined);
  channel.postMessage({ type: "hello" });
  return {
    bootstrap,
    ready: (client) => {
      if (!closed) channel.postMessage({ type: "ready", client });
    },
    close: () => {
      if (closed) return;
      closed = true;
      platform.clearTimeout(timer);
      channel.onmessage = null;
      channel.close();
    },
  };
}

export interface ReceivedVault {
  content: VaultContent;
  /** The record the new window shows. */
  note: string;
  cohort: string;
  members: string[];
  /** True when this device keeps no key for the vault. */
  protected: boolean;
}

/**
 * New-window side, whole road: connect, read and open the stored vault with the
 * received key, hold it, let the shell install it (`accept` joins the session and
 * waits until the workspace is ready, returning this window's client id), then
 * report ready. On failure the key is dropped and the error passes on.
 */
export async function receiveNoteWindow(params: {
  token: string;
  vault: VaultStore;
  /** False once the window's generation moved on (it locked meanwhile). */
  isCurrent: () => boolean;
  accept: (received: ReceivedVault) => Promise<string>;
  kind?: string;
  platform?: SessionPlatform;
  isKey?: (v: unknown) => boolean;
}): Promise<void> {
  const link = connectHandover(params.token, params);
  try {
    const bootstrap = await link.bootstrap;
    const stored = await params.vault.readStored();
    if (stored === null) throw new Error(VAULT_GONE);
    const opened = await params.vault.prepare(stored, bootstrap.key);
    if (!params.isCurrent()) throw new Error(LOCKED_WHILE_OPENING);
    const access = await params.vault.readDeviceAccess();
    if (!params.isCurrent()) throw new Error(LOCKED_WHILE_OPENING);
    opened.hold();
    const client = await params.accept({
      content: opened.content,
      note: typeof bootstrap.note === "string" ? bootstrap.note : "",
      cohort: bootstrap.cohort,
      members: Array.isArray(bootstrap.members) ? bootstrap.members.filter(isId) : [],
      protected: access === null,
    });
    link.ready(client);
  } catch (error) {
    params.vault.drop();
    throw error instanceof Error ? error : new Error(messageOf(error));
  } finally {
    link.close();
  }
}
