import { describe, expect, it } from "vitest";
import { createDecipheriv, pbkdf2Sync } from "node:crypto";
import { parseEnvelope, serialiseEnvelope } from "./envelope";
import {
  checkContent,
  deriveVaultKey,
  newVaultKey,
  randomPassphrase,
  sealVault,
  unsealVault,
} from "./vault-crypto";

// Few iterations keep the tests quick; the product always derives with 600000.
const fast = { iterations: 1000 };
const legacy = {
  version: 1,
  items: [
    {
      id: "a",
      done: false,
      title: "Rent",
      body: "",
      date: "",
      end: "",
      folder: "",
      updated: "2024-01-02T10:00",
    },
  ],
};

describe("keys", () => {
  it.each([
    [13, false],
    [14, true],
    [1024, true],
    [1025, false],
  ])("a passphrase of %i characters makes a key: %s", async (length, ok) => {
    const made = newVaultKey("x".repeat(length), fast);
    if (ok) {
      const { key, salt } = await made;
      expect(key.extractable).toBe(false);
      expect(key.algorithm.name).toBe("AES-GCM");
      expect(key.usages.sort()).toEqual(["decrypt", "encrypt"]);
      expect(salt).toHaveLength(24);
    } else {
      await expect(made).rejects.toThrow("Use a passphrase of 14–1024 characters");
    }
  });

  it("counts UTF-16 code units", async () => {
    await expect(newVaultKey("😀".repeat(7), fast)).resolves.toBeTruthy();
  });

  it("draws a device passphrase of 64 lower-case hex digits", () => {
    const a = randomPassphrase();
    expect(a).toMatch(/^[0-9a-f]{64}$/);
    expect(randomPassphrase()).not.toBe(a);
  });
});

describe("sealing", () => {
  it("seals twice into different texts that both open", async () => {
    const { key, salt } = await newVaultKey("correct horse battery", fast);
    const a = serialiseEnvelope(await sealVault(legacy, key, salt, "money"));
    const b = serialiseEnvelope(await sealVault(legacy, key, salt, "money"));
    expect(a).not.toBe(b);
    expect(await unsealVault(parseEnvelope(a, "money"), key)).toEqual(legacy);
    expect(await unsealVault(parseEnvelope(b, "money"), key)).toEqual(legacy);
  });

  it("matches an independent AES-256-GCM with the additional data", async () => {
    const passphrase = "correct horse battery";
    const { key, salt } = await newVaultKey(passphrase, fast);
    const env = await sealVault(legacy, key, salt, "money");
    const raw = pbkdf2Sync(passphrase, Buffer.from(salt, "base64"), 1000, 32, "sha256");
    const data = Buffer.from(env.ciphertext, "base64");
    const decipher = createDecipheriv("aes-256-gcm", raw, Buffer.from(env.iv, "base64"));
    decipher.setAAD(Buffer.from(`vanta:v1:money:PBKDF2-SHA256:600000:${salt}`));
    decipher.setAuthTag(data.subarray(data.length - 16));
    const plain = Buffer.concat([decipher.update(data.subarray(0, data.length - 16)), decipher.final()]);
    expect(plain.toString("utf8")).toBe(JSON.stringify(legacy));
  });

  it("fails to open when the salt text was changed, even with the right key", async () => {
    const passphrase = "correct horse battery";
    const { key, salt } = await newVaultKey(passphrase, fast);
    const env = await sealVault(legacy, key, salt, "money");
    // Another valid 16-byte salt: flip the first character.
    const other = (salt[0] === "A" ? "B" : "A") + salt.slice(1);
    const edited = parseEnvelope(serialiseEnvelope({ ...env, salt: other }), "money");
    await expect(unsealVault(edited, key)).rejects.toThrow();
    // The key derived anew for the edited salt does not open it either.
    await expect(unsealVault(edited, await deriveVaultKey(passphrase, other, fast))).rejects.toThrow();
  });

  it("fails to open with a wrong key", async () => {
    const a = await newVaultKey("correct horse battery", fast);
    const b = await newVaultKey("correct horse battery", fast);
    const env = await sealVault(legacy, a.key, a.salt, "money");
    await expect(unsealVault(env, b.key)).rejects.toThrow();
  });

  it("runs the content check before sealing and after opening", async () => {
    const { key, salt } = await newVaultKey("correct horse battery", fast);
    await expect(sealVault({ version: 1, items: "x" }, key, salt, "money")).rejects.toThrow("Invalid vault");
    // Seal a bad document past the check, then opening refuses it.
    const env = await sealVault({ version: 1, items: [{ id: "" }] }, key, salt, "money", {
      check: () => undefined,
    });
    await expect(unsealVault(env, key)).rejects.toThrow("Invalid item");
  });

  it("refuses content above 64 MiB when sealing", async () => {
    const { key, salt } = await newVaultKey("correct horse battery", fast);
    const big = { pad: "x".repeat(67_108_864) };
    await expect(sealVault(big, key, salt, "money", { check: () => undefined })).rejects.toThrow(
      "Vault is full. Export a backup before removing items.",
    );
  }, 30_000);
});

describe("legacy check", () => {
  const item = legacy.items[0]!;
  it.each<[string, unknown, string]>([
    ["not an object", "x", "Invalid vault"],
    ["items not an array", { version: 1, items: {} }, "Invalid vault"],
    ["version 3", { version: 3, items: [] }, "Invalid vault"],
    ["too many items", { version: 1, items: new Array(10_001).fill(item) }, "Invalid vault"],
    ["an empty id", { version: 1, items: [{ ...item, id: "" }] }, "Invalid item"],
    ["a repeated id", { version: 1, items: [item, item] }, "Invalid item"],
    ["done as text", { version: 1, items: [{ ...item, done: "no" }] }, "Invalid item"],
    ["a missing folder", { version: 1, items: [{ ...item, folder: undefined }] }, "Invalid field"],
    ["a long title", { version: 1, items: [{ ...item, title: "t".repeat(1001) }] }, "Invalid field"],
    ["a long body", { version: 1, items: [{ ...item, body: "b".repeat(500_001) }] }, "Invalid field"],
    ["a blank title", { version: 1, items: [{ ...item, title: "  " }] }, "Invalid item"],
    ["an unreadable date", { version: 1, items: [{ ...item, updated: "soon" }] }, "Invalid item"],
  ])("refuses %s", (_name, doc, message) => {
    expect(() => checkContent(doc)).toThrow(message);
  });

  it("accepts a body of 500,000 characters and an empty list", () => {
    expect(() => checkContent({ version: 1, items: [{ ...item, body: "b".repeat(500_000) }] })).not.toThrow();
    expect(() => checkContent({ version: 1, items: [] })).not.toThrow();
  });
});
