import { createCipheriv, createDecipheriv, pbkdf2Sync, randomBytes } from "node:crypto";

interface Envelope {
  version: number;
  app: string;
  kdf: string;
  iterations: number;
  salt: string;
  iv: string;
  ciphertext: string;
}

/** Opens a sealed vault with Node's own crypto, independently of the page's code. */
export function openBackup(text: string, passphrase: string): unknown {
  const env = JSON.parse(text) as Envelope;
  const key = pbkdf2Sync(
    Buffer.from(passphrase, "utf8"),
    Buffer.from(env.salt, "base64"),
    env.iterations,
    32,
    "sha256",
  );
  const data = Buffer.from(env.ciphertext, "base64");
  const decipher = createDecipheriv("aes-256-gcm", key, Buffer.from(env.iv, "base64"));
  decipher.setAAD(Buffer.from(`vanta:v1:${env.app}:PBKDF2-SHA256:600000:${env.salt}`, "utf8"));
  decipher.setAuthTag(data.subarray(data.length - 16));
  const plain = Buffer.concat([decipher.update(data.subarray(0, data.length - 16)), decipher.final()]);
  return JSON.parse(plain.toString("utf8"));
}

export function saltOf(text: string): string {
  return (JSON.parse(text) as Envelope).salt;
}

/** Seals a document as a backup file with Node's own crypto (600000 iterations, as the format fixes). */
export function sealBackup(doc: unknown, passphrase: string, app = "money"): string {
  const salt = randomBytes(16).toString("base64");
  const iv = randomBytes(12);
  const key = pbkdf2Sync(Buffer.from(passphrase, "utf8"), Buffer.from(salt, "base64"), 600_000, 32, "sha256");
  const cipher = createCipheriv("aes-256-gcm", key, iv);
  cipher.setAAD(Buffer.from(`vanta:v1:${app}:PBKDF2-SHA256:600000:${salt}`, "utf8"));
  const data = Buffer.concat([
    cipher.update(JSON.stringify(doc), "utf8"),
    cipher.final(),
    cipher.getAuthTag(),
  ]);
  const envelope: Envelope = {
    version: 1,
    app,
    kdf: "PBKDF2-SHA256",
    iterations: 600_000,
    salt,
    iv: iv.toString("base64"),
    ciphertext: data.toString("base64"),
  };
  return JSON.stringify(envelope);
}
