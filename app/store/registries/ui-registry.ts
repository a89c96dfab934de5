// The UI registry: pages, record sections, sheets, commands, inbox rows and action
// providers, registered per unit while the page loads.
//
//   const ui = createUiRegistry();
//   ui.setUnit("notes");
//   ui.registerPage("notes", () => import("../workspace/NotesPage"));
//   ui.registerSection("item", { key: "files", order: 20, label: "Files", load, when: (r) => !!r.body });
//   ui.sectionsFor(record); ui.actionsFor(record);
import type { VaultRecord } from "../types";

export type Loader<T = unknown> = () => Promise<T> | T;

export interface SectionDef {
  key: string;
  order: number;
  label: string;
  load: Loader;
  when?: (rec: VaultRecord) => boolean;
}

export interface CommandDef {
  id: string;
  [key: string]: unknown;
}

export interface ActionDef {
  id: string;
  label: string;
  run: () => void;
  [key: string]: unknown;
}

export type ActionProvider = (rec: VaultRecord) => ActionDef[];

/** A provider may be loaded lazily; until it is loaded it contributes nothing. */
export interface LazyProvider {
  load: () => Promise<ActionProvider>;
}

const DEFAULT_UNIT = "b1";

interface Slot<T> {
  value: T;
  unit: string;
  replaced: boolean;
}

class Table<T> {
  readonly entries = new Map<string, Slot<T>>();
  constructor(private readonly kind: string) {}
  put(key: string, value: T, unit: string): void {
    const prev = this.entries.get(key);
    if (prev) {
      // A default-unit registration may be replaced once; anything else is a programming error.
      if (prev.unit !== DEFAULT_UNIT || prev.replaced) {
        throw new Error(`registry: ${this.kind} "${key}" registered twice (unit ${unit})`);
      }
      this.entries.set(key, { value, unit, replaced: true });
      return;
    }
    this.entries.set(key, { value, unit, replaced: false });
  }
  get(key: string): T | undefined {
    return this.entries.get(key)?.value;
  }
  values(): T[] {
    return [...this.entries.values()].map((s) => s.value);
  }
}

export function createUiRegistry() {
  let unit = DEFAULT_UNIT;
  const pages = new Table<Loader>("page");
  const sheets = new Table<Loader>("sheet");
  const commands = new Table<CommandDef>("command");
  const inboxRows = new Table<unknown>("inbox row");
  const sections = new Map<string, Table<SectionDef>>();
  const providers = new Map<string, (ActionProvider | LazyProvider)[]>();
  const loaded = new Map<LazyProvider, ActionProvider>();

  return {
    setUnit(name: string) {
      unit = name;
    },
    unit: () => unit,
    registerPage: (name: string, load: Loader) => pages.put(name, load, unit),
    page: (name: string) => pages.get(name),
    registerSheet: (name: string, load: Loader) => sheets.put(name, load, unit),
    sheet: (name: string) => sheets.get(name),
    registerCommand: (command: CommandDef) => commands.put(command.id, command, unit),
    command: (id: string) => commands.get(id),
    commands: () => commands.values(),
    registerInboxRow: (key: string, row: unknown) => inboxRows.put(key, row, unit),
    inboxRows: () => inboxRows.values(),
    registerSection(type: string, section: SectionDef) {
      let table = sections.get(type);
      if (!table) sections.set(type, (table = new Table<SectionDef>("section")));
      table.put(section.key, section, unit);
    },
    /** The sections of the record's type whose `when` passes, by `order`. */
    sectionsFor(rec: VaultRecord): SectionDef[] {
      const table = sections.get(rec.type);
      if (!table) return [];
      return table
        .values()
        .filter((s) => !s.when || s.when(rec))
        .sort((a, b) => a.order - b.order);
    },
    registerActions(type: string, provider: ActionProvider | LazyProvider) {
      let list = providers.get(type);
      if (!list) providers.set(type, (list = []));
      list.push(provider);
    },
    /** Starts loading the lazy providers of a type; resolves once they can contribute. */
    async loadActions(type: string): Promise<void> {
      for (const p of providers.get(type) ?? []) {
        if (typeof p !== "function" && !loaded.has(p)) loaded.set(p, await p.load());
      }
    },
    /** Concatenated outputs of the type's providers; a throwing provider contributes nothing. */
    actionsFor(rec: VaultRecord): ActionDef[] {
      const out: ActionDef[] = [];
      for (const p of providers.get(rec.type) ?? []) {
        const fn = typeof p === "function" ? p : loaded.get(p);
        if (!fn) continue;
        try {
          out.push(...fn(rec));
        } catch {
          // a broken provider must not take the record's menu down with it
        }
      }
      return out;
    },
  };
}

export type UiRegistry = ReturnType<typeof createUiRegistry>;
