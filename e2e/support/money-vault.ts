// A seeded money vault for the end-to-end tests: records built here, sealed with a
// passphrase in Node, written into the profile's IndexedDB before the app starts.
import { randomUUID } from "node:crypto";
import type { Page } from "playwright-core";
import { seedVault } from "../../app/store/records/seed";
import type { BodyPair, VaultContent, VaultRecord } from "../../app/store/types";
import { serialiseEnvelope } from "../../app/vault/envelope";
import { newVaultKey, sealVault } from "../../app/vault/vault-crypto";
import type { PageServer } from "./server";
import { PASSPHRASE, unlockWith, waitForWorkspace } from "./shell-page";

export interface Txn {
  title: string;
  entryType?: "Expense" | "Income" | "Budget";
  date: string;
  amount: string;
  currency?: "EUR" | "USD" | "GBP";
  category: string;
  account?: string;
  payee?: string;
  tags?: string;
  splits?: { amount: string; category: string }[];
  memo?: string;
  folder?: string;
}

let slugCounter = 0;
const STAMP = "2026-10-01T09:00:00";

function noteRecord(
  title: string,
  folder: string,
  property: { id: string; name: string; value: string },
): VaultRecord {
  slugCounter += 1;
  return {
    id: `note:${randomUUID()}`,
    type: "item",
    slug: `${title.toLowerCase().replace(/[^a-z0-9]+/g, "-")}-${slugCounter}`,
    title,
    aliases: [],
    archived: null,
    created: STAMP,
    createdBy: "olin@mac",
    updated: STAMP,
    updatedBy: "olin@mac",
    body: { folder, properties: [{ ...property, type: "text" }] },
  } as VaultRecord;
}

export function txnRecord(t: Txn): VaultRecord {
  const details: Record<string, string> = {
    entryType: t.entryType ?? "Expense",
    date: t.date,
    amount: t.amount,
    currency: t.currency ?? "EUR",
    category: t.category,
    account: t.account ?? "",
    payee: t.payee ?? "",
    tags: t.tags ?? "",
  };
  if (t.splits) details["splits"] = JSON.stringify(t.splits);
  return noteRecord(t.title, t.folder ?? "folder:notes-inbox", {
    id: "vanta-product-details",
    name: "Record details",
    value: JSON.stringify(details),
  });
}

export function financeRecord(title: string, data: Record<string, unknown>): VaultRecord {
  return noteRecord(title, "folder:notes-inbox", {
    id: "vanta-money-finance",
    name: "Finance data",
    value: JSON.stringify(data),
  });
}

export function vaultWith(records: VaultRecord[], memos: BodyPair[] = []): VaultContent {
  const base = seedVault();
  return { ...base, recs: [...base.recs, ...records], bodies: [...base.bodies, ...memos] };
}

const BLANK = "/seed-blank.html";

/** Serves a blank page on the app's origin, so the profile's storage can be filled first. */
export function serveBlank(server: PageServer): void {
  server.extra.set(BLANK, { type: "text/html", body: "<!doctype html><title>seed</title>" });
}

/** Seals the content with the test passphrase and stores it as the profile's vault (the app stays closed). */
export async function storeSealed(page: Page, origin: string, content: VaultContent): Promise<void> {
  const made = await newVaultKey(PASSPHRASE);
  const sealed = serialiseEnvelope(await sealVault(content, made.key, made.salt, "money"));
  await page.goto(`${origin}${BLANK}`);
  await page.evaluate(
    (text) =>
      new Promise<void>((resolve, reject) => {
        const open = indexedDB.open("vanta-money-v1", 1);
        open.onupgradeneeded = () => open.result.createObjectStore("vault");
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const tx = open.result.transaction("vault", "readwrite");
          tx.objectStore("vault").put(text, "current");
          tx.oncomplete = () => {
            open.result.close();
            resolve();
          };
          tx.onerror = () => reject(tx.error);
        };
      }),
    sealed,
  );
}

/** Seals the content, stores it as the profile's vault, opens the app and unlocks it. */
export async function openSeeded(
  page: Page,
  origin: string,
  content: VaultContent,
  hash = "",
): Promise<void> {
  await storeSealed(page, origin, content);
  await page.goto(`${origin}/index.html${hash}`);
  await unlockWith(page);
  await waitForWorkspace(page);
}
