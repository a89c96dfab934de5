// A reader of the stored vault written from docs/storage-format.md alone, with Node's
// own crypto: the base envelope, the head, the journal entries applied in order and the
// attachments' data read back from their file entries.
// The tests read what the app stored through it.
import { createDecipheriv, pbkdf2Sync } from "node:crypto";

/** The stored keys a reader needs, as one read-only transaction read them. */
export interface StoredKeys {
  current: string;
  head: { base: string; seq: number; size: number } | null;
  /** `journal:` keys and their texts, in key order. */
  entries: [string, string][];
  /** `file:` keys and their texts. */
  files?: [string, string][];
}

type Json = Record<string, unknown>;

function decrypt(key: Buffer, iv: string, ciphertext: string, aad: string): string {
  const data = Buffer.from(ciphertext, "base64");
  const decipher = createDecipheriv("aes-256-gcm", key, Buffer.from(iv, "base64"));
  decipher.setAAD(Buffer.from(aad, "utf8"));
  decipher.setAuthTag(data.subarray(data.length - 16));
  return Buffer.concat([decipher.update(data.subarray(0, data.length - 16)), decipher.final()]).toString(
    "utf8",
  );
}

function idOf(item: unknown, by: string): unknown {
  return by === "pair" ? (item as unknown[])[0] : (item as Json).id;
}

function applyList(list: unknown[], change: Json): unknown[] {
  if ("keep" in change) {
    const [from, to] = change.keep as [number, number];
    if (from < 0 || from > to || to > list.length) throw new Error("bad splice");
    return [...list.slice(from, to), ...(change.add as unknown[])];
  }
  const by = change.by as string;
  const put = new Map<unknown, unknown>();
  for (const item of change.put as unknown[]) put.set(idOf(item, by), item);
  const del = new Set(change.del as unknown[]);
  const out: unknown[] = [];
  for (const item of list) {
    const id = idOf(item, by);
    if (put.has(id)) {
      out.push(put.get(id));
      put.delete(id);
    } else if (!del.has(id)) out.push(item);
  }
  out.push(...put.values());
  if (!change.order) return out;
  const byId = new Map(out.map((item) => [idOf(item, by), item]));
  const order = change.order as unknown[];
  if (order.length !== byId.size || order.some((id) => !byId.has(id))) throw new Error("bad order");
  return order.map((id) => byId.get(id));
}

function applyChange(doc: Json, change: Json): Json {
  const out: Json = { ...doc };
  for (const key of (change.unset as string[] | undefined) ?? []) delete out[key];
  for (const [key, value] of Object.entries((change.set as Json | undefined) ?? {})) out[key] = value;
  for (const [path, list] of Object.entries((change.lists as Json | undefined) ?? {})) {
    if (path.startsWith("notebook.")) {
      const notebook = { ...(out.notebook as Json) };
      const name = path.slice("notebook.".length);
      notebook[name] = applyList(notebook[name] as unknown[], list as Json);
      out.notebook = notebook;
    } else out[path] = applyList(out[path] as unknown[], list as Json);
  }
  if (!change.keys) return out;
  return Object.fromEntries((change.keys as string[]).map((key) => [key, out[key]]));
}

/** The key of a protected vault (or of any vault whose passphrase is known). */
export function vaultKey(passphrase: string, current: string): Buffer {
  const { salt } = JSON.parse(current) as { salt: string };
  return pbkdf2Sync(Buffer.from(passphrase, "utf8"), Buffer.from(salt, "base64"), 600_000, 32, "sha256");
}

/** Every attachment stored apart gets its data back, in the place of its `file` member. */
function withFiles(content: Json, stored: StoredKeys, key: Buffer, aad: string): Json {
  const notebook = content.notebook as Json | undefined;
  if (!notebook || !Array.isArray(notebook.attachments)) return content;
  const files = new Map(stored.files ?? []);
  const attachments = (notebook.attachments as Json[]).map((item) => {
    if (typeof item.file !== "string" || "data" in item) return item;
    const ref = item.file;
    const text = files.get(`file:${ref}`);
    if (text === undefined) throw new Error("missing file");
    const entry = JSON.parse(text) as { file: string; iv: string; ciphertext: string };
    if (entry.file !== ref) throw new Error("file out of place");
    const data = decrypt(key, entry.iv, entry.ciphertext, `${aad}:file:${ref}`);
    return Object.fromEntries(Object.entries(item).map(([k, v]) => (k === "file" ? ["data", data] : [k, v])));
  });
  return { ...content, notebook: { ...notebook, attachments } };
}

/** The content the stored keys hold; throws on anything the format refuses. */
export function readStoredVault(stored: StoredKeys, key: Buffer): { content: Json; bytes: number } {
  const read = readBaseAndJournal(stored, key);
  const base = JSON.parse(stored.current) as Json;
  const aad = `vanta:v1:${String(base.app)}:PBKDF2-SHA256:600000:${String(base.salt)}`;
  const content = withFiles(read.content, stored, key, aad);
  // A base's plaintext leaves the files out; a journal entry's figure counts them.
  const bytes = read.journal ? read.bytes : Buffer.byteLength(JSON.stringify(content), "utf8");
  return { content, bytes };
}

function readBaseAndJournal(
  stored: StoredKeys,
  key: Buffer,
): { content: Json; bytes: number; journal: boolean } {
  const base = JSON.parse(stored.current) as Json;
  const salt = base.salt as string;
  const aad = `vanta:v1:${String(base.app)}:PBKDF2-SHA256:600000:${salt}`;
  const plain = decrypt(key, base.iv as string, base.ciphertext as string, aad);
  let content = JSON.parse(plain) as Json;
  let bytes = Buffer.byteLength(plain, "utf8");
  const { head, entries } = stored;
  if (head === null) {
    if (entries.length > 0) throw new Error("entries without a head");
    return { content, bytes, journal: false };
  }
  if (head.base !== base.iv || entries.length !== head.seq || !Array.isArray(content.recs))
    throw new Error("journal does not follow its base");
  entries.forEach(([name, text], k) => {
    const seq = k + 1;
    if (name !== `journal:${String(seq).padStart(10, "0")}`) throw new Error("gap in the journal");
    const entry = JSON.parse(text) as { seq: number; iv: string; ciphertext: string };
    if (entry.seq !== seq) throw new Error("entry out of place");
    const payload = JSON.parse(
      decrypt(key, entry.iv, entry.ciphertext, `${aad}:journal:${head.base}:${seq}`),
    ) as {
      change: Json;
      bytes: number;
    };
    content = applyChange(content, payload.change);
    bytes = payload.bytes;
  });
  return { content, bytes, journal: true };
}
