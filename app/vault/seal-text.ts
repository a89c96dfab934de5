// Sealing a content text that is already serialised: UTF-8, the size limit, AES-GCM with
// a fresh IV and the additional data, base64. Imports nothing of the record store, so
// the sealing worker can run it.
import {
  additionalData,
  IV_BYTES,
  MAX_PLAINTEXT_BYTES,
  sealedEnvelope,
  serialiseEnvelope,
  type Envelope,
} from "./envelope";
import { contentText } from "./content-text";
import type { SealRequest, SealResult, VaultStorage } from "./vault-db";

export const VAULT_FULL = "Vault is full. Export a backup before removing items.";

export interface SealPrimitives {
  subtle?: SubtleCrypto;
  random?: (bytes: Uint8Array<ArrayBuffer>) => Uint8Array<ArrayBuffer>;
}

function asBuffer(bytes: Uint8Array): Uint8Array<ArrayBuffer> {
  return bytes.buffer instanceof ArrayBuffer ? (bytes as Uint8Array<ArrayBuffer>) : new Uint8Array(bytes);
}

const plaintextBytes = new WeakMap<Envelope, number>();

/** The UTF-8 length of the text an envelope made by `sealText` holds. */
export function sealedBytes(envelope: Envelope): number | null {
  return plaintextBytes.get(envelope) ?? null;
}

export async function sealText(
  text: string,
  key: CryptoKey,
  salt: string,
  app: string,
  options?: SealPrimitives,
): Promise<Envelope> {
  // Every UTF-16 unit takes at least one UTF-8 byte: a text that cannot fit is refused
  // before it is encoded.
  if (text.length > MAX_PLAINTEXT_BYTES) throw new Error(VAULT_FULL);
  const plain = new TextEncoder().encode(text);
  if (plain.length > MAX_PLAINTEXT_BYTES) throw new Error(VAULT_FULL);
  const iv = new Uint8Array(IV_BYTES);
  if (options?.random) options.random(iv);
  else globalThis.crypto.getRandomValues(iv);
  const sealed = await (options?.subtle ?? globalThis.crypto.subtle).encrypt(
    { name: "AES-GCM", iv, additionalData: asBuffer(additionalData(app, salt)) },
    key,
    plain,
  );
  const envelope = sealedEnvelope(app, salt, iv, new Uint8Array(sealed));
  plaintextBytes.set(envelope, plain.length);
  return envelope;
}

/** Seals and writes in this thread, where no sealing worker runs. */
export async function sealAndWrite(
  storage: Pick<VaultStorage, "writeSealed">,
  request: SealRequest,
  options?: SealPrimitives,
): Promise<SealResult> {
  return sealTextAndWrite(storage, { ...request, text: contentText(request.content) }, options);
}

/** Seals a content text and writes it: the worker's own work, and the page's fallback. */
export async function sealTextAndWrite(
  storage: Pick<VaultStorage, "writeSealed">,
  request: Omit<SealRequest, "content"> & { text: string },
  options?: SealPrimitives,
): Promise<SealResult> {
  const envelope = await sealText(request.text, request.key, request.salt, request.app, options);
  const sealed = serialiseEnvelope(envelope);
  const version = await storage.writeSealed(
    request.expected,
    sealed,
    request.legacyCopy,
    undefined,
    request.keepFiles,
  );
  return { sealed, version, base: envelope.iv, bytes: sealedBytes(envelope) };
}
