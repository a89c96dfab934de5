// One sealed journal entry: the change of one commit, encrypted with the vault key and
// a fresh IV, with additional data that binds it to the edition, the salt, its base and
// its sequence number, so an entry cannot be reordered, replayed onto another base or
// moved to another vault. Stored as the compact JSON text {"seq":…,"iv":…,"ciphertext":…}.
import { additionalData, decodeField, encodeBase64, IV_BYTES, TAG_BYTES } from "./envelope";
import type { ContentChange } from "../store/records/content-change";

/** What an entry holds once opened. */
export interface EntryPayload {
  change: ContentChange;
  /** The content's compact JSON text after this entry, in UTF-8 bytes. */
  bytes: number;
}

/** Any entry that does not open, or opens to something else than an entry. */
export const ENTRY_REFUSED = "Journal entry could not be opened";

/** The additional data of entry `seq` over the base whose envelope has `base` as its iv. */
export function entryData(app: string, salt: string, base: string, seq: number): Uint8Array<ArrayBuffer> {
  const head = new TextDecoder().decode(additionalData(app, salt));
  return new TextEncoder().encode(`${head}:journal:${base}:${seq}`);
}

export interface EntryCrypto {
  subtle?: SubtleCrypto;
  random?: (bytes: Uint8Array<ArrayBuffer>) => Uint8Array<ArrayBuffer>;
}

export async function sealEntry(
  payload: EntryPayload,
  at: { key: CryptoKey; salt: string; app: string; base: string; seq: number },
  options?: EntryCrypto,
): Promise<string> {
  const iv = new Uint8Array(IV_BYTES);
  if (options?.random) options.random(iv);
  else globalThis.crypto.getRandomValues(iv);
  const plain = new TextEncoder().encode(JSON.stringify(payload));
  const sealed = await (options?.subtle ?? globalThis.crypto.subtle).encrypt(
    { name: "AES-GCM", iv, additionalData: entryData(at.app, at.salt, at.base, at.seq) },
    at.key,
    plain,
  );
  return JSON.stringify({
    seq: at.seq,
    iv: encodeBase64(iv),
    ciphertext: encodeBase64(new Uint8Array(sealed)),
  });
}

function isPayload(value: unknown): value is EntryPayload {
  const p = value as EntryPayload;
  return (
    typeof value === "object" &&
    value !== null &&
    Number.isSafeInteger(p.bytes) &&
    typeof p.change === "object" &&
    p.change !== null &&
    Number.isSafeInteger(p.change.grow)
  );
}

/** Opens entry `seq`; anything wrong with it (form, sequence, key, a changed byte) throws. */
export async function openEntry(
  text: string,
  at: { key: CryptoKey; salt: string; app: string; base: string; seq: number },
  options?: EntryCrypto,
): Promise<EntryPayload> {
  let stored: unknown;
  try {
    stored = JSON.parse(text);
  } catch {
    throw new Error(ENTRY_REFUSED);
  }
  const { seq, iv, ciphertext } = (stored ?? {}) as Record<string, unknown>;
  if (seq !== at.seq || typeof iv !== "string" || typeof ciphertext !== "string")
    throw new Error(ENTRY_REFUSED);
  const ivBytes = decodeField(iv);
  const sealed = decodeField(ciphertext);
  if (ivBytes === null || ivBytes.length !== IV_BYTES || sealed === null || sealed.length < TAG_BYTES)
    throw new Error(ENTRY_REFUSED);
  let plain: ArrayBuffer;
  try {
    plain = await (options?.subtle ?? globalThis.crypto.subtle).decrypt(
      {
        name: "AES-GCM",
        iv: new Uint8Array(ivBytes),
        additionalData: entryData(at.app, at.salt, at.base, at.seq),
      },
      at.key,
      new Uint8Array(sealed),
    );
  } catch {
    throw new Error(ENTRY_REFUSED);
  }
  const payload: unknown = JSON.parse(new TextDecoder().decode(plain));
  if (!isPayload(payload)) throw new Error(ENTRY_REFUSED);
  return payload;
}
