// The sealed vault ("envelope"): the seven-member JSON text kept under "current"
// and written as the backup file. Pure parsing and serialising; no crypto here.

export const ENVELOPE_VERSION = 1;
export const KDF_NAME = "PBKDF2-SHA256";
export const KDF_ITERATIONS = 600000;
export const SALT_BYTES = 16;
export const IV_BYTES = 12;
export const TAG_BYTES = 16;
/** Longest stored or imported sealed text, in characters (96 MiB). */
export const MAX_SEALED_CHARS = 100_663_296;
/** Largest plaintext, in bytes (64 MiB). */
export const MAX_PLAINTEXT_BYTES = 67_108_864;

export interface Envelope {
  version: 1;
  app: string;
  kdf: "PBKDF2-SHA256";
  iterations: 600000;
  salt: string;
  iv: string;
  ciphertext: string;
}

const ENVELOPE_FIELDS = "app,ciphertext,iterations,iv,kdf,salt,version";
const BASE64_TEXT = /^[A-Za-z0-9+/]+={0,2}$/;
const ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Slices keep String.fromCharCode's argument list well inside engine limits.
const SLICE = 32_768;

/** Standard base64 with padding and no line breaks. */
export function encodeBase64(bytes: Uint8Array): string {
  const native = (bytes as Uint8Array & { toBase64?: () => string }).toBase64;
  if (typeof native === "function") return native.call(bytes);
  if (typeof btoa === "function") {
    let binary = "";
    for (let i = 0; i < bytes.length; i += SLICE) {
      binary += String.fromCharCode(...bytes.subarray(i, i + SLICE));
    }
    return btoa(binary);
  }
  return encodePortable(bytes);
}

function encodePortable(bytes: Uint8Array): string {
  let out = "";
  let i = 0;
  for (; i + 2 < bytes.length; i += 3) {
    const n = (bytes[i]! << 16) | (bytes[i + 1]! << 8) | bytes[i + 2]!;
    out += ALPHABET[n >> 18]! + ALPHABET[(n >> 12) & 63]! + ALPHABET[(n >> 6) & 63]! + ALPHABET[n & 63]!;
  }
  const rest = bytes.length - i;
  if (rest === 1) {
    const n = bytes[i]! << 16;
    out += ALPHABET[n >> 18]! + ALPHABET[(n >> 12) & 63]! + "==";
  } else if (rest === 2) {
    const n = (bytes[i]! << 16) | (bytes[i + 1]! << 8);
    out += ALPHABET[n >> 18]! + ALPHABET[(n >> 12) & 63]! + ALPHABET[(n >> 6) & 63]! + "=";
  }
  return out;
}

/**
 * Decodes standard base64. Throws on characters outside the alphabet, so a
 * damaged envelope never decodes into something silently different.
 */
export function decodeBase64(text: string): Uint8Array {
  if (text.length > 0 && !BASE64_TEXT.test(text)) throw new Error("Invalid encrypted vault");
  return decodeCheckedBase64(text);
}

/**
 * Decodes a text already matched against the base64 alphabet, such as the fields of an
 * envelope from `parseEnvelope`: matching a large ciphertext costs as much as decoding it.
 */
export function decodeCheckedBase64(text: string): Uint8Array {
  const fromBase64 = (Uint8Array as unknown as { fromBase64?: (t: string) => Uint8Array }).fromBase64;
  if (typeof fromBase64 === "function") {
    try {
      return fromBase64(text);
    } catch {
      throw new Error("Invalid encrypted vault");
    }
  }
  if (typeof atob === "function") {
    let binary: string;
    try {
      binary = atob(text);
    } catch {
      throw new Error("Invalid encrypted vault");
    }
    const out = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) out[i] = binary.charCodeAt(i);
    return out;
  }
  const body = text.replace(/=+$/, "");
  if (body.length % 4 === 1) throw new Error("Invalid encrypted vault");
  const out = new Uint8Array(Math.floor((body.length * 3) / 4));
  let acc = 0;
  let bits = 0;
  let o = 0;
  for (let i = 0; i < body.length; i++) {
    acc = (acc << 6) | ALPHABET.indexOf(body[i]!);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out[o++] = (acc >> bits) & 0xff;
    }
  }
  return out;
}

function isBase64Field(value: unknown): value is string {
  return typeof value === "string" && BASE64_TEXT.test(value);
}

/**
 * Decodes a base64 field in one pass, refusing what the base64 pattern refuses: the
 * native decoders reject characters outside the alphabet but skip white space, which
 * shows as fewer bytes than the text's length gives. Null when it does not decode.
 */
export function decodeField(text: string): Uint8Array | null {
  const expected = decodedLength(text);
  if (text.length === 0 || expected < 0) return null;
  const hasNative =
    typeof (Uint8Array as unknown as { fromBase64?: unknown }).fromBase64 === "function" ||
    typeof atob === "function";
  if (!hasNative && !BASE64_TEXT.test(text)) return null;
  let bytes: Uint8Array;
  try {
    bytes = decodeCheckedBase64(text);
  } catch {
    return null;
  }
  return bytes.length === expected ? bytes : null;
}

// The ciphertext bytes `parseEnvelope` decoded while checking, kept for the decryption
// that follows, so the largest field is decoded once.
const decodedCiphertexts = new WeakMap<Envelope, Uint8Array>();

/** The decoded ciphertext of a parsed envelope (decoded here if it was not kept). */
export function ciphertextBytes(envelope: Envelope): Uint8Array {
  const kept = decodedCiphertexts.get(envelope);
  if (kept !== undefined) {
    decodedCiphertexts.delete(envelope);
    return kept;
  }
  return decodeCheckedBase64(envelope.ciphertext);
}

/**
 * The number of bytes a base64 text (already matched against the alphabet) decodes to,
 * or -1 when it does not decode. Worked out from the length, so a large ciphertext is
 * not decoded twice.
 */
export function decodedLength(text: string): number {
  const pad = text.endsWith("==") ? 2 : text.endsWith("=") ? 1 : 0;
  if (pad > 0 && text.length % 4 !== 0) return -1;
  const body = text.length - pad;
  if (body % 4 === 1) return -1;
  return Math.floor((body * 3) / 4);
}

/** Reads a sealed text; the first failing check throws its own message. */
export function parseEnvelope(text: string, app: string): Envelope {
  if (text.length > MAX_SEALED_CHARS) throw new Error("Backup exceeds 96 MiB");
  const stored = storedForm(text);
  if (stored !== null) {
    try {
      return checkedEnvelope(stored, app);
    } catch {
      // A failing check is reported as the full parse reports it.
    }
  }
  return checkedEnvelope(JSON.parse(text), app);
}

const CIPHERTEXT_MEMBER = ',"ciphertext":"';

/** The stored form's text up to the ciphertext's first character, for these members. */
const storedHead = (head: object) => `${JSON.stringify(head).slice(0, -1)}${CIPHERTEXT_MEMBER}`;

/**
 * The members of a text in the stored form (`serialiseEnvelope`'s, ciphertext last),
 * parsing only the short members before the ciphertext: a JSON pass over 20+ MiB costs
 * as much as decoding them. Null for any other text, which takes the full parse. The
 * result is what `JSON.parse` gives whenever the ciphertext then decodes as base64,
 * which holds no quote or backslash; the check decodes it.
 */
function storedForm(text: string): Record<string, unknown> | null {
  const at = text.indexOf(CIPHERTEXT_MEMBER);
  if (at < 0 || !text.endsWith('"}')) return null;
  let head: unknown;
  try {
    head = JSON.parse(`${text.slice(0, at)}}`);
  } catch {
    return null;
  }
  if (typeof head !== "object" || head === null || Array.isArray(head) || "ciphertext" in head) return null;
  // Only the exact stored form: its members, serialised again, give back the same head.
  const headText = storedHead(head);
  if (!text.startsWith(headText)) return null;
  return { ...(head as Record<string, unknown>), ciphertext: text.slice(headText.length, -2) };
}

function checkedEnvelope(value: unknown, app: string): Envelope {
  if (typeof value !== "object" || value === null || Array.isArray(value)) {
    throw new Error("Unsupported backup for this app");
  }
  const doc = value as Record<string, unknown>;
  if (
    doc.version !== ENVELOPE_VERSION ||
    doc.app !== app ||
    doc.kdf !== KDF_NAME ||
    doc.iterations !== KDF_ITERATIONS
  ) {
    throw new Error("Unsupported backup for this app");
  }
  if (Object.keys(doc).sort().join(",") !== ENVELOPE_FIELDS) throw new Error("Unexpected backup fields");
  // The ciphertext is checked by decoding it: a separate pattern pass over 20+ MiB
  // costs as much as the decoding itself. Both failures carry the same message.
  if (!isBase64Field(doc.salt) || !isBase64Field(doc.iv) || typeof doc.ciphertext !== "string") {
    throw new Error("Invalid encrypted vault");
  }
  const cipher = decodeField(doc.ciphertext);
  if (
    cipher === null ||
    decodedLength(doc.salt) !== SALT_BYTES ||
    decodedLength(doc.iv) !== IV_BYTES ||
    cipher.length < TAG_BYTES
  ) {
    throw new Error("Invalid encrypted vault");
  }
  const envelope: Envelope = {
    version: ENVELOPE_VERSION,
    app,
    kdf: KDF_NAME,
    iterations: KDF_ITERATIONS,
    salt: doc.salt,
    iv: doc.iv,
    ciphertext: doc.ciphertext,
  };
  decodedCiphertexts.set(envelope, cipher);
  base64Ciphertexts.set(envelope, envelope.ciphertext);
  return envelope;
}

// Envelopes whose ciphertext is known to be base64 (decoded by `parseEnvelope`, or written
// by `encodeBase64` in `sealedEnvelope`), with that ciphertext: base64 needs no escaping
// in JSON, so `serialiseEnvelope` joins it on as it is.
const base64Ciphertexts = new WeakMap<Envelope, string>();

/** The envelope of freshly sealed bytes. */
export function sealedEnvelope(app: string, salt: string, iv: Uint8Array, sealed: Uint8Array): Envelope {
  const envelope: Envelope = {
    version: ENVELOPE_VERSION,
    app,
    kdf: KDF_NAME,
    iterations: KDF_ITERATIONS,
    salt,
    iv: encodeBase64(iv),
    ciphertext: encodeBase64(sealed),
  };
  base64Ciphertexts.set(envelope, envelope.ciphertext);
  return envelope;
}

/**
 * The salt a sealed text names, read from its head without parsing the whole text (the
 * salt comes before the ciphertext in the stored form). Only a hint: whoever uses it
 * compares it with the parsed envelope's salt. Null when the head shows none.
 */
export function saltHint(text: string): string | null {
  const salt = storedForm(text)?.salt;
  return typeof salt === "string" ? salt : null;
}

/** The `iv` a sealed text names, read from its head like `saltHint`; null when the head shows none. */
export function ivHint(text: string): string | null {
  const iv = storedForm(text)?.iv;
  return typeof iv === "string" ? iv : null;
}

/** Compact JSON with the members in their fixed order: the stored and exported form. */
export function serialiseEnvelope(envelope: Envelope): string {
  const { ciphertext, ...head } = {
    version: envelope.version,
    app: envelope.app,
    kdf: envelope.kdf,
    iterations: envelope.iterations,
    salt: envelope.salt,
    iv: envelope.iv,
    ciphertext: envelope.ciphertext,
  };
  // A JSON pass over 20+ MiB of ciphertext costs a save about a tenth of its time; a
  // ciphertext known to be base64 comes out the same joined on as it is.
  if (base64Ciphertexts.get(envelope) !== ciphertext) return JSON.stringify({ ...head, ciphertext });
  return `${storedHead(head)}${ciphertext}"}`;
}

/** Additional authenticated data: binds the ciphertext to its app and salt text. */
export function additionalData(app: string, salt: string): Uint8Array {
  return new TextEncoder().encode(`vanta:v1:${app}:${KDF_NAME}:${KDF_ITERATIONS}:${salt}`);
}
