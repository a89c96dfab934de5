import { createDecipheriv, pbkdf2Sync } from "node:crypto";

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
