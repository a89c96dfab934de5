// Sealing and opening the vault with Web Crypto: PBKDF2-SHA-256 key derivation and
// AES-256-GCM. Keys are always made non-extractable, so raw key bytes never exist here.
import {
  additionalData,
  decodeBase64,
  ciphertextBytes,
  decodeCheckedBase64,
  encodeBase64,
  KDF_ITERATIONS,
  MAX_PLAINTEXT_BYTES,
  SALT_BYTES,
  type Envelope,
} from "./envelope";
import { contentText } from "./content-text";
import { sealText } from "./seal-text";
import { checkLegacyVault } from "./vault-legacy";
import { checkCurrentVault } from "./vault-content";

export const MIN_PASSPHRASE = 14;
export const MAX_PASSPHRASE = 1024;

/** Checks a decrypted or about-to-be-sealed document: current vaults by the content check, others as legacy. */
export type ContentCheck = (doc: unknown) => void;

export function checkContent(doc: unknown): void {
  if (typeof doc === "object" && doc !== null && (doc as { version?: unknown }).version === 2) {
    checkCurrentVault(doc);
  } else {
    checkLegacyVault(doc);
  }
}

export interface CryptoOptions {
  /** Only tests lower this, to keep them quick; the stored format always names 600000. */
  iterations?: number;
  check?: ContentCheck;
  subtle?: SubtleCrypto;
  random?: (bytes: Uint8Array<ArrayBuffer>) => Uint8Array<ArrayBuffer>;
}

function subtleOf(options?: CryptoOptions): SubtleCrypto {
  return options?.subtle ?? globalThis.crypto.subtle;
}

function randomBytes(count: number, options?: CryptoOptions): Uint8Array<ArrayBuffer> {
  const bytes = new Uint8Array(count);
  return options?.random ? options.random(bytes) : globalThis.crypto.getRandomValues(bytes);
}

function buffer(bytes: Uint8Array): Uint8Array<ArrayBuffer> {
  return bytes.buffer instanceof ArrayBuffer ? (bytes as Uint8Array<ArrayBuffer>) : new Uint8Array(bytes);
}

export async function deriveVaultKey(
  passphrase: string,
  salt: string,
  options?: CryptoOptions,
): Promise<CryptoKey> {
  const subtle = subtleOf(options);
  const material = await subtle.importKey("raw", new TextEncoder().encode(passphrase), "PBKDF2", false, [
    "deriveKey",
  ]);
  return subtle.deriveKey(
    {
      name: "PBKDF2",
      hash: "SHA-256",
      salt: buffer(decodeBase64(salt)),
      iterations: options?.iterations ?? KDF_ITERATIONS,
    },
    material,
    { name: "AES-GCM", length: 256 },
    false,
    ["encrypt", "decrypt"],
  );
}

export interface VaultKey {
  key: CryptoKey;
  salt: string;
}

export async function newVaultKey(passphrase: string, options?: CryptoOptions): Promise<VaultKey> {
  if (passphrase.length < MIN_PASSPHRASE || passphrase.length > MAX_PASSPHRASE) {
    throw new Error("Use a passphrase of 14–1024 characters");
  }
  const salt = encodeBase64(randomBytes(SALT_BYTES, options));
  return { key: await deriveVaultKey(passphrase, salt, options), salt };
}

/** 32 random bytes as 64 lower-case hex digits: the passphrase of a vault that opens on this device. */
export function randomPassphrase(options?: CryptoOptions): string {
  return Array.from(randomBytes(32, options), (b) => b.toString(16).padStart(2, "0")).join("");
}

export async function sealVault(
  content: unknown,
  key: CryptoKey,
  salt: string,
  app: string,
  options?: CryptoOptions,
): Promise<Envelope> {
  (options?.check ?? checkContent)(content);
  return sealText(contentText(content), key, salt, app, options);
}

/** Decrypts and checks; a wrong key or any altered byte raises the platform's decryption error. */
export async function unsealVault(
  envelope: Envelope,
  key: CryptoKey,
  options?: CryptoOptions,
): Promise<unknown> {
  return (await unsealVaultSized(envelope, key, options)).doc;
}

/** `unsealVault`, with the plaintext's length in bytes (the content's running size starts there). */
export async function unsealVaultSized(
  envelope: Envelope,
  key: CryptoKey,
  options?: CryptoOptions,
): Promise<{ doc: unknown; bytes: number }> {
  const plain = await subtleOf(options).decrypt(
    {
      name: "AES-GCM",
      iv: buffer(decodeCheckedBase64(envelope.iv)),
      additionalData: buffer(additionalData(envelope.app, envelope.salt)),
    },
    key,
    buffer(ciphertextBytes(envelope)),
  );
  if (plain.byteLength > MAX_PLAINTEXT_BYTES) throw new Error("Decrypted vault exceeds 64 MiB");
  const doc: unknown = JSON.parse(new TextDecoder().decode(plain));
  (options?.check ?? checkContent)(doc);
  return { doc, bytes: plain.byteLength };
}

/** A key object usable as the vault key: AES-GCM and not extractable (handed-over keys are checked with this). */
export function isVaultKey(value: unknown): value is CryptoKey {
  return (
    typeof CryptoKey !== "undefined" &&
    value instanceof CryptoKey &&
    value.extractable === false &&
    value.algorithm.name === "AES-GCM"
  );
}
