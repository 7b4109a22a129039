#!/bin/sh
# Counts the tilings of a saved page with tilewright-solve-mpi on a Slurm
# cluster: one rank per core, the subtrees shared out among the ranks of
# every node. Submit it from the folder that holds the page:
#
#     sbatch docs/count-mpi.slurm puzzle.htm
#
# The count keeps a checkpoint beside the page, on the shared file system:
# a job that runs out of time, is cancelled or loses a node is submitted
# again with the same command and goes on where the checkpoint left it.
#
#SBATCH --job-name=tilewright-count
#SBATCH --nodes=4
#SBATCH --ntasks-per-node=32
#SBATCH --cpus-per-task=1
#SBATCH --time=24:00:00
#SBATCH --output=%x-%j.out
set -eu

page=${1:?"usage: sbatch count-mpi.slurm PAGE.htm"}

# Slurm tells mpirun the nodes and the ranks; with a Slurm built with PMIx,
# "srun --mpi=pmix tilewright-solve-mpi ..." does the same.
mpirun tilewright-solve-mpi --count --checkpoint "${page%.htm}.checkpoint" \
    --checkpoint-every 60 "$page"
