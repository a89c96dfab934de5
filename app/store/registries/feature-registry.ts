// The feature registry: each feature extends rows of the record-type table with
// behaviour hooks. Filled once while the page loads, then sealed.
//
//   const reg = new FeatureRegistry();
//   reg.register({ id: "kernel", depends: [], vault: true, types: [{ type: "settings", route: () => "#/settings" }] });
//   reg.seal();
//   reg.behaviour("settings")?.route?.(rec, state)
import type { VaultRecord, VaultState } from "../types";

export interface TypeBehaviour {
  type: string;
  route?: (rec: VaultRecord, state: VaultState) => string;
  title?: (rec: VaultRecord, state: VaultState, today?: string) => string;
  subtitle?: (rec: VaultRecord, state: VaultState) => string | null;
  /** A refusal text, or null when the record may be deleted. */
  deletable?: (rec: VaultRecord, state: VaultState) => string | null;
  context?: (rec: VaultRecord, state: VaultState) => unknown;
}

export interface Feature {
  id: string;
  depends: string[];
  vault: boolean;
  types: TypeBehaviour[];
  timeline?: unknown;
  statParts?: unknown;
  inbox?: unknown;
}

export class FeatureRegistry {
  private readonly features: Feature[] = [];
  private readonly types = new Map<string, TypeBehaviour>();
  private sealed = false;

  register(feature: Feature): void {
    if (this.sealed) throw new Error(`registry: sealed, "${feature.id}" comes too late`);
    if (this.features.some((f) => f.id === feature.id))
      throw new Error(`registry: feature "${feature.id}" defined twice`);
    for (const t of feature.types) {
      if (this.types.has(t.type))
        throw new Error(`registry: type "${t.type}" registered twice (${feature.id})`);
    }
    this.features.push(feature);
    for (const t of feature.types) this.types.set(t.type, t);
  }

  seal(): void {
    this.sealed = true;
  }

  isSealed(): boolean {
    return this.sealed;
  }

  behaviour(type: string): TypeBehaviour | undefined {
    if (!this.sealed) throw new Error("registry: lookup before sealRegistry()");
    return this.types.get(type);
  }

  featureIds(): string[] {
    return this.features.map((f) => f.id);
  }
}
