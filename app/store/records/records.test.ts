import { describe, expect, it } from "vitest";
import { FeatureRegistry } from "../registries/feature-registry";
import { registerFeature } from "../registries/features";
import {
  bodyOf,
  deletableReason,
  displayTitle,
  folderPath,
  folderPathTitles,
  getRecord,
  homeFolder,
  itemBySlug,
  recordRoute,
  resolveRecord,
  settingsOf,
} from "./records";
import { seedVault } from "./seed";
import { makeState } from "./state";
import type { VaultRecord } from "../types";
import { folderByRole, hasFacet, itemsWithFacet } from "./views";

const stamp = {
  aliases: [],
  archived: null,
  created: "2026-01-01",
  createdBy: "manual",
  updated: "2026-01-01",
  updatedBy: "manual",
};
const item = (id: string, extra: Record<string, unknown>): VaultRecord =>
  ({ id, type: "item", slug: id.split(":")[1]!, title: "T", ...stamp, ...extra }) as VaultRecord;
const seed = seedVault();
const rent = item("note:rent", {
  title: "Rent",
  body: { folder: "folder:notes-inbox" },
  ids: ["note:old-rent"],
});
const shadow = item("note:shadow", { body: { folder: "folder:notes-inbox", slug: "rent", title: "Shadow" } });
const todo = item("todo:t1", { task: { status: "todo", done: null } });
const event = item("event:e1", {
  time: { start: "2026-03-04T10:00", end: "2026-03-04T11:00", allDay: false, source: "ical" },
});
const bare = item("item:b", { reminders: [{ key: "r" }] });
const bound = {
  ...seed.recs[1]!,
  id: "folder:bound",
  slug: "bound",
  locked: false,
  role: undefined,
  bind: "note:rent",
} as VaultRecord;
const loose = {
  ...seed.recs[1]!,
  id: "folder:loose",
  slug: "loose",
  locked: true,
  role: undefined,
} as VaultRecord;
const state = makeState(
  [...seed.recs, rent, shadow, todo, event, bare, bound, loose],
  [["note:rent", "memo"]],
  0,
);

describe("lookups", () => {
  it("getRecord and resolveRecord", () => {
    expect(getRecord(state, "")).toBeUndefined();
    expect(getRecord(state, "note:rent")).toBe(rent);
    expect(resolveRecord(state, "note:old-rent")).toBe(rent);
    expect(resolveRecord(state, "note:nothing")).toBeUndefined();
  });

  it("itemBySlug takes the first item with a display slug", () => {
    expect(itemBySlug(state, "rent")).toBe(rent);
    expect(itemBySlug(state, "shadow")).toBeUndefined(); // its body slug overrides
  });

  it("facets, roles and home folders", () => {
    expect(hasFacet(bare, "reminders")).toBe(true);
    expect(hasFacet({ ...bare, reminders: [] }, "reminders")).toBe(false);
    expect(hasFacet(seed.recs[7], "body")).toBe(false);
    expect(itemsWithFacet(state, "task")).toEqual([todo]);
    expect(folderByRole(state, "inbox")?.id).toBe("folder:notes-inbox");
    expect(homeFolder(state, "note")?.id).toBe("folder:notes-inbox");
    expect(homeFolder(state, "person")?.id).toBe("folder:wiki-people");
    expect(homeFolder(state, "item")).toBeUndefined();
  });

  it("folderPath walks to the root and stops at a cycle", () => {
    expect(folderPath(state, "folder:wiki-people-organizations").map((f) => f.id)).toEqual([
      "folder:wiki-people",
      "folder:wiki-people-organizations",
    ]);
    expect(folderPathTitles(state, "folder:wiki-people-organizations")).toEqual(["People", "Organizations"]);
    const a = { ...loose, id: "folder:a", parent: "folder:b", title: null, dir: "adir" } as VaultRecord;
    const b = { ...loose, id: "folder:b", parent: "folder:a" } as VaultRecord;
    const cyc = makeState([a, b], [], 0);
    expect(folderPath(cyc, "folder:a").map((f) => f.id)).toEqual(["folder:b", "folder:a"]);
    expect(folderPathTitles(cyc, "folder:a")).toEqual(["Business", "adir"]);
  });

  it("bodyOf and settingsOf", () => {
    expect(bodyOf(state, "note:rent")).toBe("memo");
    expect(bodyOf(state, "todo:t1")).toBe("");
    expect(settingsOf(state).id).toBe("settings:main");
    expect(() => settingsOf(makeState([], [], 0))).toThrow(/^settings record missing$/);
  });
});

describe("type behaviour", () => {
  it.each([
    [rent, "#/notes/rent", "Rent"],
    [shadow, "#/notes/rent", "Shadow"],
    [todo, "#/todos/t1", "T"],
    [event, "#/calendar/day/2026-03-04?sheet=event/e1", "T"],
    [bare, "#/inbox", "T"],
    [seed.recs[0]!, "#/notes/f/notes-inbox", "Vault"],
    [seed.recs[7]!, "#/people/me", "Me"],
    [seed.recs[8]!, "#/settings", "Settings"],
    [undefined, "#/inbox", "Deleted"],
    [{ ...rent, id: "gizmo:1", type: "gizmo", title: null, slug: "g" } as VaultRecord, "#/inbox", "g"],
  ])("%# route and display title", (rec, route, title) => {
    expect(recordRoute(rec, state)).toBe(route);
    expect(displayTitle(rec, state)).toBe(title);
  });

  it.each([
    ["note", rent, null],
    ["external event", event, "This event comes from an external calendar."],
    ["locked inbox", seed.recs[0]!, "Captures land here."],
    ["people folder", seed.recs[3]!, "Person pages live here."],
    ["unlocked folder", seed.recs[1]!, null],
    ["locked folder without a role", loose, "This folder is locked."],
    ["bound folder", bound, "Belongs to Rent. Delete the item instead."],
    ["settings", seed.recs[8]!, "Settings can't be deleted."],
    ["the user", seed.recs[7]!, "This is you. It can't be deleted."],
  ])("deletableReason of %s", (_name, rec, want) => {
    expect(deletableReason(rec, state)).toBe(want);
  });
});

describe("feature registry", () => {
  const feature = (id: string, types: string[] = []) => ({
    id,
    depends: [],
    vault: true,
    types: types.map((type) => ({ type })),
  });

  it("refuses lookups before sealing, repeats, and late features", () => {
    const reg = new FeatureRegistry();
    reg.register(feature("kernel", ["item"]));
    expect(() => reg.behaviour("item")).toThrow("registry: lookup before sealRegistry()");
    expect(() => reg.register(feature("kernel"))).toThrow('registry: feature "kernel" defined twice');
    expect(() => reg.register(feature("notes", ["item"]))).toThrow(
      'registry: type "item" registered twice (notes)',
    );
    reg.seal();
    expect(reg.behaviour("item")).toEqual({ type: "item" });
    expect(() => reg.register(feature("late"))).toThrow('registry: sealed, "late" comes too late');
  });

  it("the page registry is sealed with this build's features", () => {
    expect(() => registerFeature(feature("extra"))).toThrow('registry: sealed, "extra" comes too late');
  });
});
