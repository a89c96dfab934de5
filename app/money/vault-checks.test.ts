import { beforeAll, describe, expect, it } from "vitest";
import { checkVault } from "../store/backend/vault-check";
import { seedVault } from "../store/records/seed";
import type { VaultRecord } from "../store/types";
import { installMoneyVaultChecks } from "./vault-checks";
import { details } from "./test-support";

beforeAll(() => installMoneyVaultChecks());

let n = 0;
function moneyNote(properties: { id: string; name: string; value: unknown; type?: string }[]): VaultRecord {
  n += 1;
  return {
    id: `note:00000000-0000-4000-8000-${String(n).padStart(12, "0")}`,
    type: "item",
    slug: `entry-${n}`,
    title: "Entry",
    aliases: [],
    archived: null,
    created: "2024-05-01T10:00:00",
    createdBy: "olin",
    updated: "2024-05-01T10:00:00",
    updatedBy: "olin",
    body: {
      folder: "folder:notes-inbox",
      properties: properties.map((p) => ({ type: "text", ...p })) as never,
    },
  };
}
const detailsProp = (value: unknown) => ({ id: "vanta-product-details", name: "Record details", value });
const financeProp = (value: unknown) => ({ id: "vanta-money-finance", name: "Finance data", value });
const account = (name: string) =>
  JSON.stringify({ kind: "account", name, currency: "EUR", date: "2024-01-01", opening: "0.00" });

function vaultWith(...recs: VaultRecord[]) {
  const content = seedVault();
  return { ...content, recs: [...content.recs, ...recs] };
}

describe("money checks at vault load", () => {
  it("accepts a vault with sound money records", () => {
    const state = checkVault(
      vaultWith(
        moneyNote([detailsProp(JSON.stringify(details()))]),
        moneyNote([financeProp(account("Checking"))]),
        moneyNote([detailsProp("")]),
      ),
    );
    expect(state.recs.size).toBeGreaterThan(3);
  });

  it.each<[string, VaultRecord[], string]>([
    [
      "details that fail validation",
      [moneyNote([detailsProp(JSON.stringify(details({ date: "2023-02-29" })))])],
      "Enter a valid date",
    ],
    ["details that are not JSON", [moneyNote([detailsProp("{oops")])], "Invalid record details"],
    [
      "finance data with an extra key",
      [moneyNote([financeProp(JSON.stringify({ ...JSON.parse(account("A")), note: "" }))])],
      "Invalid finance fields",
    ],
    ["finance data that is not JSON", [moneyNote([financeProp("nope")])], "Invalid finance record"],
    [
      "finance data beside details",
      [moneyNote([detailsProp(JSON.stringify(details())), financeProp(account("Checking"))])],
      "Finance settings cannot also be transactions",
    ],
    [
      "two accounts of one identity",
      [moneyNote([financeProp(account("Checking"))]), moneyNote([financeProp(account(" checking"))])],
      "Duplicate account identity",
    ],
  ])("refuses %s", (_name, recs, message) => {
    expect(() => checkVault(vaultWith(...recs))).toThrow(message);
  });
});
