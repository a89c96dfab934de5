import { afterEach, describe, expect, it } from "vitest";
import { seedVault } from "../records/seed";
import type { VaultContent, VaultContentFields, VaultRecord } from "../types";
import { checkVault, registerVaultCheck } from "./vault-check";
import { openVault, sanitizePrefs } from "./vault-open";

const stamp = {
  aliases: [],
  archived: null,
  created: "2026-01-01T10:00:00",
  createdBy: "olin@mac",
  updated: "2026-01-01T10:00",
  updatedBy: "olin@mac",
};
const note = (id: string, extra: Record<string, unknown> = {}): VaultRecord =>
  ({
    id,
    type: "item",
    slug: id.slice(5),
    title: "Rent",
    ...stamp,
    body: { folder: "folder:notes-inbox" },
    ...extra,
  }) as VaultRecord;
const withRecs = (...recs: VaultRecord[]): VaultContent => {
  const seed = seedVault();
  return { ...seed, recs: [...seed.recs, ...recs] };
};
const prop = (id: string, value = "{}") => ({ id, name: id, type: "text", value });

const unregister: (() => void)[] = [];
afterEach(() => {
  while (unregister.length) unregister.pop()!();
});

describe("seedVault", () => {
  it("has nine records and an inbox titled Vault", () => {
    const seed = seedVault();
    expect(seed.recs).toHaveLength(9);
    expect(seed.recs.map((r) => r.id)).toEqual([
      "folder:notes-inbox",
      "folder:wiki-business",
      "folder:wiki-places",
      "folder:wiki-people",
      "folder:wiki-people-organizations",
      "folder:wiki-projects",
      "folder:wiki-topics",
      "person:me",
      "settings:main",
    ]);
    expect(seed.recs[0]).toMatchObject({
      title: "Vault",
      parent: null,
      role: "inbox",
      locked: true,
      tree: "notes",
    });
    expect(seed.recs[4]).toMatchObject({ parent: "folder:wiki-people", role: "orgs" });
    expect(seed.meta).toEqual({ schemaVersion: 4, seedVersion: 0, rev: 0, origin: "baseline", writes: 0 });
    expect(seed.prefs).toEqual({});
    const state = checkVault(seed);
    expect(state.recs.size).toBe(9);
    expect(state.rev).toBe(0);
  });
});

describe("checkVault refusals", () => {
  const bad = (mutate: (c: VaultContentFields & Record<string, unknown>) => void) => {
    const c = structuredClone(seedVault()) as VaultContentFields & Record<string, unknown>;
    mutate(c);
    return c;
  };

  it.each([
    ["version 1", bad((c) => ((c as Record<string, unknown>).version = 1))],
    ["20,001 records", bad((c) => (c.recs = Array.from({ length: 20_001 }, (_, i) => note(`note:${i}`))))],
    ["schemaVersion 3", bad((c) => (c.meta.schemaVersion = 3))],
    ["no prefs", bad((c) => delete (c as Record<string, unknown>).prefs)],
    ["prefs an array", bad((c) => ((c as Record<string, unknown>).prefs = []))],
    ["activity missing", bad((c) => delete (c as Record<string, unknown>).activity)],
    ["not an object", null],
  ])("%s: Invalid Den vault", (_name, content) => {
    expect(() => checkVault(content)).toThrow(/^Invalid Den vault$/);
  });

  it("accepts exactly 20,000 records", () => {
    const recs = Array.from({ length: 20_000 - 9 }, (_, i) => note(`note:${i}`));
    expect(checkVault(withRecs(...recs)).recs.size).toBe(20_000);
  });

  it.each([
    ["a duplicate id", [note("note:a"), note("note:a")]],
    ["a record without a slug", [{ ...note("note:a"), slug: undefined } as unknown as VaultRecord]],
    ["a record that is not an object", ["note:a" as unknown as VaultRecord]],
    ["a numeric type", [{ ...note("note:a"), type: 3 } as unknown as VaultRecord]],
  ])("%s: Invalid record", (_name, recs) => {
    expect(() => checkVault(withRecs(...recs))).toThrow(/^Invalid record$/);
  });

  it.each([
    ["an empty item title", note("note:a", { title: "" }), /^Invalid record: title: /],
    [
      "a done task without done",
      note("note:a", { task: { status: "done", done: null } }),
      /status done must match done/,
    ],
    [
      "an unknown type",
      { ...note("note:a"), id: "gizmo:a", type: "gizmo" },
      /^Invalid record: unknown type gizmo$/,
    ],
    ["a type that is not the id prefix", { ...note("note:a"), id: "folder:a" }, /^Invalid record: type: /],
    [
      "a bad folder",
      {
        ...note("folder:x"),
        type: "folder",
        body: undefined,
        tree: "notes",
        parent: null,
        dir: "",
        locked: false,
      },
      /^Invalid record: dir: /,
    ],
  ])("%s is refused with the schema issues", (_name, rec, message) => {
    expect(() => checkVault(withRecs(rec as VaultRecord))).toThrow(message);
  });

  it("shows at most three issues joined by '; '", () => {
    const rec = {
      ...note("note:a"),
      title: "",
      created: "x",
      updated: "y",
      createdBy: 1,
    } as unknown as VaultRecord;
    let message = "";
    try {
      checkVault(withRecs(rec));
    } catch (e) {
      message = (e as Error).message;
    }
    expect(message.startsWith("Invalid record: ")).toBe(true);
    expect(message.slice("Invalid record: ".length).split("; ")).toHaveLength(3);
  });

  it.each([
    ["an unknown id", [["note:zzz", "x"]]],
    ["500,001 characters", [["person:me", "x".repeat(500_001)]]],
    ["three elements", [["person:me", "x", "y"]]],
    ["a non-string text", [["person:me", 5]]],
  ])("a body with %s: Invalid body", (_name, bodies) => {
    expect(() => checkVault({ ...seedVault(), bodies } as unknown as VaultContent)).toThrow(/^Invalid body$/);
  });

  it("accepts a body of exactly 500,000 characters and computes its etag", () => {
    const state = checkVault({ ...seedVault(), bodies: [["person:me", "x".repeat(500_000)]] });
    expect(state.etags.get("person:me")).toMatch(/^[0-9a-f]{40}$/);
  });
});

describe("check hooks", () => {
  it("run in the documented order and only where they apply", () => {
    const calls: string[] = [];
    const log =
      (name: string) =>
      (...args: unknown[]) =>
        void calls.push(`${name}:${(args.at(-1) as VaultRecord)?.id ?? ""}`);
    unregister.push(
      registerVaultCheck("reviewMark", (r) => void calls.push(`reviewMark:${r.id}`)),
      registerVaultCheck("folderOrder", (r) => void calls.push(`folderOrder:${r.id}`)),
      registerVaultCheck("noteProperties", log("props")),
      registerVaultCheck("recordDetails", log("details")),
      registerVaultCheck("financeRecord", log("finance")),
      registerVaultCheck("schedule", log("schedule")),
      registerVaultCheck("financeCross", (recs) => void calls.push(`cross:${recs.length}`)),
      registerVaultCheck("notebook", () => void calls.push("notebook")),
    );
    const withProps = note("note:p", {
      body: {
        folder: "folder:notes-inbox",
        properties: [prop("vanta-product-details"), prop("vanta-money-schedule")],
      },
    });
    checkVault({
      ...withRecs(withProps),
      notebook: { attachments: [], history: [], templates: [], views: [] },
    });
    const forNote = calls.filter((c) => c.endsWith(":note:p"));
    expect(forNote).toEqual([
      "reviewMark:note:p",
      "folderOrder:note:p",
      "props:note:p",
      "details:note:p",
      "schedule:note:p",
    ]);
    expect(calls.slice(-2)).toEqual(["cross:10", "notebook"]);
  });

  it("refuses finance data together with details or a schedule", () => {
    for (const other of ["vanta-product-details", "vanta-money-schedule"]) {
      const rec = note("note:f", {
        body: { folder: "folder:notes-inbox", properties: [prop("vanta-money-finance"), prop(other)] },
      });
      expect(() => checkVault(withRecs(rec))).toThrow(/^Finance settings cannot also be transactions$/);
    }
  });

  it("stops at the first failing hook with its message", () => {
    unregister.push(
      registerVaultCheck("recordDetails", () => {
        throw new Error("Invalid amount");
      }),
    );
    const rec = note("note:d", {
      body: { folder: "folder:notes-inbox", properties: [prop("vanta-product-details")] },
    });
    expect(() => checkVault(withRecs(rec))).toThrow(/^Invalid amount$/);
  });

  it("re-checks shared record objects after a check was added, so the verdict matches a full check", () => {
    const rec = note("note:d", {
      body: { folder: "folder:notes-inbox", properties: [prop("vanta-product-details")] },
    });
    const content = withRecs(rec);
    checkVault(content);
    checkVault(content); // second run reuses the verdicts
    unregister.push(
      registerVaultCheck("recordDetails", () => {
        throw new Error("Invalid amount");
      }),
    );
    expect(() => checkVault(content)).toThrow(/^Invalid amount$/);
  });

  it("still refuses a duplicate of an already checked record object", () => {
    const rec = note("note:a");
    checkVault(withRecs(rec));
    expect(() => checkVault(withRecs(rec, rec))).toThrow(/^Invalid record$/);
  });
});

describe("openVault", () => {
  it("sanitises recent and usage", () => {
    const strings = (n: number) => Array.from({ length: n }, (_, i) => `note:${i}`);
    expect(sanitizePrefs({ recent: strings(100) }).recent).toHaveLength(100);
    expect(sanitizePrefs({ recent: strings(101) })).toEqual({});
    expect(sanitizePrefs({ recent: [1] })).toEqual({});
    expect(sanitizePrefs({ usage: { a: 1, b: 2.5 } })).toEqual({ usage: { a: 1, b: 2.5 } });
    expect(sanitizePrefs({ usage: { a: "1" }, theme: "dark" })).toEqual({ theme: "dark" });
    const opened = openVault({ ...seedVault(), prefs: { recent: strings(101), theme: "dark" } }, "money");
    expect(opened.prefs).toEqual({ theme: "dark" });
  });

  it("leaves a fixed vault as it is", () => {
    const seed = seedVault();
    expect(openVault(seed, "money")).toBe(seed);
  });

  it("applies the notes-folder fix", () => {
    const seed = seedVault();
    const inbox = { ...seed.recs[0]!, title: "Inbox" };
    const daily = {
      ...inbox,
      id: "folder:notes-daily",
      slug: "notes-daily",
      title: "Daily",
      dir: "daily",
      role: "daily",
      locked: true,
    };
    const ideas = {
      ...inbox,
      id: "folder:notes-ideas",
      slug: "notes-ideas",
      title: "Ideas",
      dir: "ideas",
      locked: false,
    };
    delete (ideas as Record<string, unknown>).role;
    const opened = openVault({ ...seed, recs: [inbox, daily, ideas, ...seed.recs.slice(1)] }, "money");
    const byId = new Map(opened.recs.map((r) => [r.id, r]));
    expect(byId.get("folder:notes-inbox")).toMatchObject({ title: "Vault", parent: null });
    expect(byId.get("folder:notes-daily")).toMatchObject({ parent: "folder:notes-inbox", locked: false });
    expect(byId.get("folder:notes-daily")!.role).toBeUndefined();
    expect(byId.get("folder:notes-ideas")).toMatchObject({ parent: "folder:notes-inbox" });
    expect(byId.get("folder:wiki-people")).toMatchObject({ parent: null });
  });

  it("converts a legacy document", () => {
    const updated = new Date(2025, 4, 6, 7, 8, 9).getTime();
    const opened = openVault(
      {
        items: [
          { id: "42", title: "Čaj & Piškoti", updated },
          { id: "7", title: "" },
        ],
      },
      "money",
    );
    expect(opened.version).toBe(2);
    const items = opened.recs.filter((r) => r.type === "item");
    expect(items[0]).toMatchObject({
      id: "item:42",
      slug: "caj-piskoti-42",
      title: "Čaj & Piškoti",
      created: "2025-05-06T07:08:09",
      updated: "2025-05-06T07:08:09",
      createdBy: "manual",
      updatedBy: "manual",
      aliases: [],
      archived: null,
    });
    expect(items[0]!.body).toBeUndefined();
    expect(items[1]).toMatchObject({ id: "item:7", slug: "item-7", title: "Untitled" });
    const folders = opened.recs.filter((r) => r.type === "folder");
    expect(folders).toHaveLength(14);
    expect(folders.find((f) => f.id === "folder:notes-inbox")!.title).toBe("Vault");
    expect(folders.find((f) => f.id === "folder:notes-meetings")!.parent).toBe("folder:notes-inbox");
  });

  it("refuses anything else", () => {
    expect(() => openVault({ version: 3 }, "money")).toThrow(/^Invalid Den vault$/);
    expect(() => openVault("x", "money")).toThrow(/^Invalid Den vault$/);
  });
});
