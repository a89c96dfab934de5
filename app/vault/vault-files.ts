// Attachment data stored apart from the base and the journal: one sealed file entry per
// attachment, named by a random reference that the attachment's stored form carries in
// place of its data. A commit that adds no file writes no file data, and a compaction
// re-seals the records without the receipts. In memory the content holds every
// attachment whole; this module maps between that and the stored form.
//
//   const files = new StoredFiles();
//   const form = files.storedForm(content, false);   // what a journal entry is taken against
//   // write form.put (sealFile each) with the entry, then:
//   files.settle(form, false);
//   const whole = await files.restore(doc, (ref) => texts.get(ref), open);   // stubs → data
import { additionalData, decodeField, encodeBase64, IV_BYTES, TAG_BYTES } from "./envelope";

/** Any file entry that does not open (missing, altered, under another vault or name). */
export const FILE_REFUSED = "Attachment file could not be opened";

type Obj = Record<string, unknown>;

function isObj(value: unknown): value is Obj {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** 16 random bytes as hex: a file entry's name, never reused for other data. */
function newRef(): string {
  const bytes = globalThis.crypto.getRandomValues(new Uint8Array(16));
  return Array.from(bytes, (b) => b.toString(16).padStart(2, "0")).join("");
}

/** The additional data of the file entry `ref`. */
export function fileData(app: string, salt: string, ref: string): Uint8Array<ArrayBuffer> {
  const head = new TextDecoder().decode(additionalData(app, salt));
  return new TextEncoder().encode(`${head}:file:${ref}`);
}

interface FileCrypto {
  subtle?: SubtleCrypto;
  random?: (bytes: Uint8Array<ArrayBuffer>) => Uint8Array<ArrayBuffer>;
}

export interface FileAt {
  key: CryptoKey;
  salt: string;
  app: string;
}

/** Seals one attachment's data text as the stored text {"file":ref,"iv":…,"ciphertext":…}. */
export async function sealFile(data: string, ref: string, at: FileAt, options?: FileCrypto): Promise<string> {
  const iv = new Uint8Array(IV_BYTES);
  if (options?.random) options.random(iv);
  else globalThis.crypto.getRandomValues(iv);
  const sealed = await (options?.subtle ?? globalThis.crypto.subtle).encrypt(
    { name: "AES-GCM", iv, additionalData: fileData(at.app, at.salt, ref) },
    at.key,
    new TextEncoder().encode(data),
  );
  return JSON.stringify({
    file: ref,
    iv: encodeBase64(iv),
    ciphertext: encodeBase64(new Uint8Array(sealed)),
  });
}

/** Opens the file entry `ref` to its data text; anything wrong with it throws FILE_REFUSED. */
export async function openFile(
  text: string | undefined,
  ref: string,
  at: FileAt,
  options?: FileCrypto,
): Promise<string> {
  let stored: unknown;
  try {
    stored = text === undefined ? null : JSON.parse(text);
  } catch {
    throw new Error(FILE_REFUSED);
  }
  const { file, iv, ciphertext } = (stored ?? {}) as Obj;
  if (file !== ref || typeof iv !== "string" || typeof ciphertext !== "string") throw new Error(FILE_REFUSED);
  const ivBytes = decodeField(iv);
  const sealed = decodeField(ciphertext);
  if (ivBytes === null || ivBytes.length !== IV_BYTES || sealed === null || sealed.length < TAG_BYTES)
    throw new Error(FILE_REFUSED);
  try {
    const plain = await (options?.subtle ?? globalThis.crypto.subtle).decrypt(
      { name: "AES-GCM", iv: new Uint8Array(ivBytes), additionalData: fileData(at.app, at.salt, ref) },
      at.key,
      new Uint8Array(sealed),
    );
    return new TextDecoder().decode(plain);
  } catch {
    throw new Error(FILE_REFUSED);
  }
}

/** An attachment's stored form: its members in order, with `file` in the place of `data`. */
function stubOf(attachment: Obj, ref: string): Obj {
  const out: Obj = {};
  for (const key of Object.keys(attachment)) {
    if (key === "data") out["file"] = ref;
    else out[key] = attachment[key];
  }
  return out;
}

function wholeOf(stub: Obj, data: string): Obj {
  const out: Obj = {};
  for (const key of Object.keys(stub)) {
    if (key === "file") out["data"] = data;
    else out[key] = stub[key];
  }
  return out;
}

/** The stored reference of a stub; null for an attachment stored with its data. */
export function fileRef(item: unknown): string | null {
  return isObj(item) && typeof item["file"] === "string" && item["data"] === undefined ? item["file"] : null;
}

/** A content mapped to its stored form, with what writing it needs. */
export interface StoredForm {
  content: unknown;
  /** Files the storage does not hold yet: reference → data text. */
  put: Map<string, string>;
  /** Every reference the stored form names. */
  refs: string[];
  /** The content's JSON text minus the stored form's, in bytes ("data" and "file" are as long). */
  extra: number;
  /** Some attachment is stored with its data (a vault from before files were kept apart). */
  inline: boolean;
  /** New stored forms, kept once the write succeeded. */
  forms: [Obj, Obj][];
  notebook: { whole: Obj; stored: Obj } | null;
}

interface NotebookForm {
  stored: Obj;
  refs: string[];
  extra: number;
  inline: boolean;
}

/** One window's knowledge of the stored files and of its attachments' stored forms. */
export class StoredFiles {
  /** Attachment (as held) → its stored form: a stub, or itself while stored with its data. */
  private readonly forms = new WeakMap<object, Obj>();
  private readonly notebooks = new WeakMap<object, NotebookForm>();
  /** References of the file entries the storage holds. */
  private known = new Set<string>();

  /** `content` as it is stored; with `apart`, every attachment's data goes to a file entry. */
  storedForm(content: unknown, apart: boolean): StoredForm {
    const none: StoredForm = {
      content,
      put: new Map(),
      refs: [],
      extra: 0,
      inline: false,
      forms: [],
      notebook: null,
    };
    if (!isObj(content) || !isObj(content["notebook"])) return none;
    const notebook = content["notebook"];
    const list = notebook["attachments"];
    if (!Array.isArray(list) || list.length === 0) return none;
    const cached = this.notebooks.get(notebook);
    if (cached && !(apart && cached.inline) && cached.refs.every((ref) => this.known.has(ref))) {
      const stored = cached.stored === notebook ? content : { ...content, notebook: cached.stored };
      return { ...none, content: stored, refs: cached.refs, extra: cached.extra, inline: cached.inline };
    }
    const put = new Map<string, string>();
    const refs: string[] = [];
    const forms: [Obj, Obj][] = [];
    let extra = 0;
    let inline = false;
    let changed = false;
    const storedList = list.map((item: unknown) => {
      if (!isObj(item) || typeof item["data"] !== "string") return item;
      let form = this.forms.get(item);
      if (form === undefined || (apart && form === item)) {
        form = stubOf(item, newRef());
        forms.push([item, form]);
      }
      if (form === item) {
        inline = true;
        return item;
      }
      const ref = form["file"] as string;
      refs.push(ref);
      extra += (item["data"] as string).length - ref.length;
      if (!this.known.has(ref)) put.set(ref, item["data"] as string);
      changed = true;
      return form;
    });
    const stored = changed ? { ...notebook, attachments: storedList } : notebook;
    return {
      content: stored === notebook ? content : { ...content, notebook: stored },
      put,
      refs,
      extra,
      inline,
      forms,
      notebook: { whole: notebook, stored },
    };
  }

  /** Keeps what a successful write stored; after a base write the storage holds exactly `form.refs`. */
  settle(form: StoredForm, base: boolean): void {
    for (const [item, stored] of form.forms) this.forms.set(item, stored);
    if (base) this.known = new Set(form.refs);
    else for (const ref of form.put.keys()) this.known.add(ref);
    if (form.notebook)
      this.notebooks.set(form.notebook.whole, {
        stored: form.notebook.stored,
        refs: form.refs,
        extra: form.extra,
        inline: form.inline,
      });
  }

  /** References the storage holds (read with the vault). */
  holds(refs: Iterable<string>): void {
    for (const ref of refs) this.known.add(ref);
  }

  /**
   * The document with every stub's data read from its file entry (`open`), each
   * attachment remembered with its stored form. A missing or altered file throws.
   */
  async restore(
    doc: unknown,
    text: (ref: string) => string | undefined,
    open: (text: string | undefined, ref: string) => Promise<string>,
  ): Promise<{ doc: unknown; extra: number; inline: boolean }> {
    if (!isObj(doc) || !isObj(doc["notebook"]) || !Array.isArray(doc["notebook"]["attachments"]))
      return { doc, extra: 0, inline: false };
    const notebook = doc["notebook"];
    const list = notebook["attachments"] as unknown[];
    const refs: string[] = [];
    let extra = 0;
    let inline = false;
    const whole = await Promise.all(
      list.map(async (item) => {
        const ref = fileRef(item);
        if (ref === null) {
          if (isObj(item)) {
            // Held whole already (this window's own, or stored with its data).
            const form = this.forms.get(item) ?? item;
            if (form === item) inline ||= typeof item["data"] === "string";
            else {
              refs.push(form["file"] as string);
              extra += (item["data"] as string).length - (form["file"] as string).length;
            }
          }
          return item;
        }
        const data = await open(text(ref), ref);
        const out = wholeOf(item as Obj, data);
        this.forms.set(out, item as Obj);
        this.known.add(ref);
        refs.push(ref);
        extra += data.length - ref.length;
        return out;
      }),
    );
    if (whole.every((item, k) => item === list[k])) {
      this.notebooks.set(notebook, { stored: notebook, refs, extra, inline });
      return { doc, extra, inline };
    }
    const next = { ...notebook, attachments: whole };
    this.notebooks.set(next, { stored: notebook, refs, extra, inline });
    return { doc: { ...doc, notebook: next }, extra, inline };
  }

  /** A content just written with every attachment's data inline (a new vault, a re-key). */
  adopt(content: unknown): boolean {
    this.known = new Set();
    let inline = false;
    for (const item of attachmentsOf(content))
      if (isObj(item)) {
        this.forms.set(item, item);
        inline ||= typeof item["data"] === "string";
      }
    return inline;
  }
}

function attachmentsOf(doc: unknown): unknown[] {
  if (!isObj(doc) || !isObj(doc["notebook"])) return [];
  const list = doc["notebook"]["attachments"];
  return Array.isArray(list) ? list : [];
}

/** The references of the stubs in a stored document (their data is still to be read). */
export function stubRefs(doc: unknown): string[] {
  return attachmentsOf(doc).flatMap((item) => {
    const ref = fileRef(item);
    return ref === null ? [] : [ref];
  });
}
