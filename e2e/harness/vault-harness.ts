// A test-only page module: exposes the vault layer (IndexedDB, Web Crypto, sessions,
// handover, backend) to end-to-end tests as `window.vaultHarness`. Never shipped.
import { notebookCommit } from "../../app/notes/notebook-commit";
import { createLocalBackend, type LocalBackend } from "../../app/store/backend/backend";
import { defineOp, opDef } from "../../app/store/engine/op-registry";
import { seedVault } from "../../app/store/records/seed";
import type { OpCall, VaultContent } from "../../app/store/types";
import { connectHandover, handOver, receiveNoteWindow } from "../../app/vault/handover";
import { WindowSession } from "../../app/vault/session";
import { exportBackup } from "../../app/vault/backup";
import {
  indexedDbStorage,
  openVaultDb,
  readDeviceAccess,
  readSealed,
  writeSealed,
  setDeviceAccess,
} from "../../app/vault/vault-db";
import { deriveVaultKey, isVaultKey } from "../../app/vault/vault-crypto";
import { parseEnvelope } from "../../app/vault/envelope";
import { VaultStore } from "../../app/vault/vault-store";

const FOLDER_ROLE = "inbox";
if (!opDef("harness.note.put")) {
  defineOp({
    name: "harness.note.put",
    label: "Put",
    mode: "offline",
    undoable: true,
    roles: ["web"],
    exec: (ctx, args: { id: string; title: string }) => {
      const inbox = [...ctx.state.recs.values()].find((r) => r.type === "folder" && r.role === FOLDER_ROLE);
      if (ctx.get(args.id)) ctx.patch(args.id, { title: args.title });
      else
        ctx.create({
          id: args.id,
          type: "item",
          slug: args.id.slice(5),
          title: args.title,
          body: { folder: inbox!.id },
        });
    },
  });
}

let counter = 0;
function call(op: string, args: Record<string, unknown>): OpCall {
  counter += 1;
  return { opId: `tx-${Date.now()}-${counter}`, op, args, at: "2026-03-01T10:00", actor: { who: "olin" } };
}

interface WindowParts {
  db: IDBDatabase;
  vault: VaultStore;
  backend?: LocalBackend;
  session?: WindowSession;
  events: string[];
  /** What `prepare` does when asked to save: undefined saves, a text refuses with it. */
  refuseWith?: string;
}

const parts: Partial<WindowParts> & { events: string[] } = { events: [] };

async function openDb(): Promise<void> {
  parts.db = await openVaultDb("money");
  parts.vault = new VaultStore({ storage: indexedDbStorage(parts.db), kind: "money" });
}

function installBackend(content: VaultContent): void {
  parts.backend = createLocalBackend({
    content,
    save: parts.vault!.save,
    access: parts.vault!.access,
    notebook: notebookCommit,
    loaded: (_c, fromOther) => parts.events.push(fromOther ? "loaded:other" : "loaded:own"),
  });
  parts.backend.onRemote(() => parts.events.push("remote"));
}

function joinSession(id: string): WindowSession {
  parts.session?.dispose();
  const session = new WindowSession(id, {
    refresh: () => parts.backend?.refresh(),
    prepare: async () => {
      parts.events.push("prepare");
      await parts.backend?.idle();
      if (parts.refuseWith) throw new Error(parts.refuseWith);
    },
    locked: () => parts.events.push("locked"),
    aborted: (text) => parts.events.push(`aborted:${text}`),
  });
  parts.session = session;
  parts.vault!.attachSession(session);
  return session;
}

const harness = {
  parts,
  seedVault,
  openDb,
  readSealed: () => readSealed(parts.db!),
  /** Any stored key as it is (for the legacy slot, which the page itself never reads). */
  readRaw: (key: string) =>
    new Promise<unknown>((resolve, reject) => {
      const tx = parts.db!.transaction("vault", "readonly");
      const req = tx.objectStore("vault").get(key);
      tx.oncomplete = () => resolve(req.result ?? null);
      tx.onabort = () => reject(new Error("read failed"));
    }),
  /** Puts a value as it is, as a build from before the version entry wrote "current". */
  putRaw: (key: string, value: unknown) =>
    new Promise<void>((resolve, reject) => {
      const tx = parts.db!.transaction("vault", "readwrite");
      tx.objectStore("vault").put(value, key);
      tx.oncomplete = () => resolve();
      tx.onabort = () => reject(new Error("write failed"));
    }),
  readDeviceAccess: () => readDeviceAccess(parts.db!),
  writeSealed: (
    expected: string | null | { text: string; version: string | null },
    next: string,
    legacy: string | null = null,
    deviceAccess?: unknown,
  ) => writeSealed(parts.db!, expected, next, legacy, deviceAccess as never),
  setDeviceAccess: (expected: string | null | { text: string; version: string | null }, access: unknown) =>
    setDeviceAccess(parts.db!, expected, access as never),
  /** First start: an unprotected vault, or a protected one with the passphrase. */
  async create(passphrase: string | null): Promise<string> {
    const made = await parts.vault!.create(passphrase, seedVault());
    return made.sealed;
  },
  /** Unlocks as the app shell does: device key when its salt matches, else the passphrase. */
  async unlock(passphrase = ""): Promise<number> {
    const text = await parts.vault!.readSealed();
    if (text === null) throw new Error("no vault");
    const envelope = parseEnvelope(text, "money");
    const access = await parts.vault!.readDeviceAccess();
    const key =
      access && access.salt === envelope.salt ? access.key : await deriveVaultKey(passphrase, envelope.salt);
    const { content } = await parts.vault!.open(text, key);
    installBackend(content);
    return content.recs.length;
  },
  joinSession: (id: string) => joinSession(id).client,
  refuseNextPrepare(text: string | undefined) {
    parts.refuseWith = text;
  },
  async submit(id: string, title: string) {
    const out = await parts.backend!.submit(call("harness.note.put", { id, title }));
    return out.kind === "applied"
      ? { kind: out.kind, size: out.state.recs.size }
      : { kind: out.kind, code: out.error.code, message: out.error.message };
  },
  titleOf: (id: string) => parts.backend?.snapshot().recs.find((r) => r.id === id)?.title ?? null,
  flushPeers: () => parts.session!.flushPeers(),
  lockAll: () => parts.session!.lock(),
  abortAll: (text: string) => parts.session!.abort(text),
  members: () => parts.session?.members() ?? [],
  /** Opener side of a handover; the test opens the new window itself and reads the token. */
  handOver(note: string): Promise<string> {
    const session = parts.session!;
    return handOver(
      {
        cohort: session.id,
        key: parts.vault!.key!,
        salt: parts.vault!.salt!,
        note,
        members: session.members(),
      },
      {
        openWindow: async (token) => {
          (window as unknown as { lastToken: string }).lastToken = token;
        },
      },
    ).then((client) => {
      session.expectPeer(client);
      return client;
    });
  },
  /** Posts a welcome by hand (to try keys the opener would never send). */
  async welcomeWith(token: string, extractable: boolean): Promise<void> {
    const key = await crypto.subtle.generateKey({ name: "AES-GCM", length: 256 }, extractable, [
      "encrypt",
      "decrypt",
    ]);
    const channel = new BroadcastChannel(`vanta-money-window-${token}`);
    channel.onmessage = (event) => {
      if ((event.data as { type?: string }).type === "hello") {
        channel.postMessage({
          type: "welcome",
          bootstrap: { cohort: crypto.randomUUID(), key, salt: "", note: "", members: [] },
        });
      }
    };
  },
  async receive(
    token: string,
  ): Promise<{ note: string; protected: boolean; keyOk: boolean; members: string[] }> {
    let result = { note: "", protected: true, keyOk: false, members: [] as string[] };
    await receiveNoteWindow({
      token,
      vault: parts.vault!,
      isCurrent: () => true,
      accept: async (received) => {
        installBackend(received.content);
        const session = joinSession(received.cohort);
        for (const id of received.members) session.expectPeer(id);
        result = {
          note: received.note,
          protected: received.protected,
          keyOk: isVaultKey(parts.vault!.key),
          members: received.members,
        };
        return session.client;
      },
    });
    return result;
  },
  connect: (token: string) => connectHandover(token).bootstrap.then(() => "welcomed"),
  async exportBackup(protectedVault: boolean, passphrase: string | null) {
    let file = "";
    let name = "";
    await exportBackup(
      {
        vault: parts.vault!,
        kind: "money",
        isProtected: () => protectedVault,
        refresh: () => parts.backend?.refresh() ?? Promise.resolve(),
        flush: () => parts.backend?.idle() ?? Promise.resolve(),
        requestPassphrase: async () => passphrase,
        setStatus: () => undefined,
        download: (n, text) => {
          name = n;
          file = text;
        },
      },
      true,
    );
    return { name, file };
  },
};

(window as unknown as { vaultHarness: typeof harness }).vaultHarness = harness;
export type VaultHarness = typeof harness;
